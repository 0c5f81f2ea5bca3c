#include "script/paths.h"

#include <cstring>

#include "script/text.h"

namespace {

// The first length bytes of a and b name the same file: ASCII letters in either case, every
// double-byte character exactly (its second byte may look like a letter).
bool SameLetters(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length;) {
    const std::size_t width = CharacterWidth(a + i);
    if (width == 2) {
      if (i + 1 >= length || a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else {
      const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 0x20) : a[i];
      const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 0x20) : b[i];
      if (x != y) return false;
    }
    i += width;
  }
  return true;
}

// The first length bytes of text name the program file at programPath: the whole path, or its
// end after a backslash, with or without the extension; letter case ignored.
bool NamesProgram(const char* text, std::size_t length, const char* programPath) {
  const char* extension = ExtensionPart(programPath);
  const char* end = extension + std::strlen(extension);
  const char* start = programPath;
  for (const char* p = programPath;; p += CharacterWidth(p)) {
    if (start != nullptr) {
      const auto whole = static_cast<std::size_t>(end - start);
      const auto stem = static_cast<std::size_t>(extension - start);
      if ((length == whole || length == stem) && SameLetters(text, start, length)) return true;
      start = nullptr;
    }
    if (*p == '\0') return false;
    if (*p == '\\') start = p + 1;
  }
}

}  // namespace

CommandLineParts SplitCommandLine(const char* commandLine, const char* programPath) {
  CommandLineParts parts{};
  const char* p = commandLine;
  const char* end;
  if (*p == '"') {
    parts.program = p + 1;
    end = std::strchr(p + 1, '"');
    if (end == nullptr) end = p + std::strlen(p);
  } else {
    parts.program = p;
    end = p;
    while (static_cast<unsigned char>(*end) > 0x20) ++end;
    // An unquoted path with spaces (a Run entry, a scheduled task): the system ran the first
    // words that name a program file, so the program path ends where they name this one.
    if (!NamesProgram(p, static_cast<std::size_t>(end - p), programPath)) {
      for (const char* words = end; *words == ' ';) {
        ++words;
        while (static_cast<unsigned char>(*words) > 0x20) ++words;
        if (NamesProgram(p, static_cast<std::size_t>(words - p), programPath)) {
          end = words;
          break;
        }
      }
    }
  }
  parts.programLength = static_cast<std::size_t>(end - parts.program);
  const char* arg = end;
  while (*arg == ' ' || *arg == '"') ++arg;
  std::size_t length = std::strlen(arg);
  // Blanks at the end (a batch file's line, a task's arguments) belong to no file name; no
  // second byte of a character is a blank or a quote.
  while (length > 0 && (arg[length - 1] == ' ' || arg[length - 1] == '\t')) --length;
  // A quoted argument ("Open with", a dropped file) ends with the quote that closes it.
  if (length > 0 && arg[length - 1] == '"') --length;
  if (length > 0) {
    parts.argument = arg;
    parts.argumentLength = length;
  }
  return parts;
}

namespace {

// The system takes a slash for a backslash; neither is ever the second byte of a character.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsAbsolutePath(const char* path) {
  if (IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  return path[0] != '\0' && path[1] == ':' && IsSeparator(path[2]);
}

const char* FileNamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; p += CharacterWidth(p)) {
    if (*p == '\\') name = p + 1;
  }
  return name;
}

const char* ExtensionPart(const char* path) {
  const char* name = FileNamePart(path);
  const char* dot = nullptr;
  const char* p = name;
  for (; *p != '\0'; p += CharacterWidth(p)) {
    if (*p == '.') dot = p;
  }
  return dot != nullptr ? dot : p;
}

char* FileNamePart(char* path) {
  return const_cast<char*>(FileNamePart(static_cast<const char*>(path)));
}

char* CopyString(char* destination, const char* source) {
  while ((*destination = *source) != '\0') {
    ++destination;
    ++source;
  }
  return destination;
}

std::size_t CopyBounded(char* destination, std::size_t capacity, const char* source) {
  std::size_t n = 0;
  while (source[n] != '\0') {
    std::size_t width = CharacterWidth(source + n);
    if (n + width >= capacity) break;
    for (std::size_t i = 0; i < width; ++i) destination[n + i] = source[n + i];
    n += width;
  }
  // No room at all takes not even the NUL.
  if (capacity != 0) destination[n] = '\0';
  return n;
}

void CopyPathShortened(char* destination, std::size_t capacity, const char* path) {
  static const char kEllipsis[] = "…";
  constexpr std::size_t kEllipsisLength = sizeof kEllipsis - 1;
  if (std::strlen(path) < capacity || capacity <= kEllipsisLength) {
    CopyBounded(destination, capacity, path);
    return;
  }
  const char* name = FileNamePart(path);
  const char* tail = name != path ? name - 1 : name;  // with its backslash
  const std::size_t tailLength = std::strlen(tail);
  if (kEllipsisLength + tailLength < capacity) {
    std::size_t head = CopyBounded(destination, capacity - kEllipsisLength - tailLength, path);
    CopyString(CopyString(destination + head, kEllipsis), tail);
    return;
  }
  std::size_t head = CopyBounded(destination, capacity - kEllipsisLength, path);
  CopyString(destination + head, kEllipsis);
}

namespace {

// Between a kept text's name and its extension, before its number.
constexpr char kUnsavedMark[] = ".unsaved";

// Appends text (length bytes) at out[*used], its slashes as backslashes so that the name, its
// folder and the caption are found; false when the 259-byte limit would be passed.
bool Append(ResolvedScript* out, std::size_t* used, const char* text, std::size_t length) {
  if (*used + length > sizeof out->path - 1) return false;
  for (std::size_t i = 0; i < length; ++i) out->path[*used + i] = text[i] == '/' ? '\\' : text[i];
  *used += length;
  out->path[*used] = '\0';
  return true;
}

}  // namespace

bool EndsWithScriptExtension(const char* path, std::size_t length) {
  if (length < 4) return false;
  const char* ext = path + length - 4;
  // The name's own extension: a dot that is the second byte of a character does not count.
  if (ExtensionPart(path) != ext) return false;
  const char letters[] = "VTL";
  for (int i = 0; i < 3; ++i) {
    if ((ext[i + 1] & ~0x20) != letters[i]) return false;
  }
  return true;
}

bool ProgramPathWithExtension(const char* programPath, const char* extension, char* out,
                              std::size_t capacity) {
  if (FileNamePart(programPath)[0] == '\0') return false;
  const char* dot = ExtensionPart(programPath);
  const std::size_t stem = static_cast<std::size_t>(dot - programPath);
  const std::size_t extensionLength = std::strlen(extension);
  if (stem + 1 + extensionLength + 1 > capacity) return false;
  std::memcpy(out, programPath, stem);
  out[stem] = '.';
  std::memcpy(out + stem + 1, extension, extensionLength + 1);
  return true;
}

bool UnsavedTextPath(const char* scriptPath, unsigned number, char* out, std::size_t capacity) {
  const char* extension = ExtensionPart(scriptPath);
  if (*extension == '\0') return false;
  const std::size_t stem = static_cast<std::size_t>(extension - scriptPath);
  char suffix[sizeof kUnsavedMark + 11];  // the mark, '-' and ten digits
  char* end = CopyString(suffix, kUnsavedMark);
  if (number > 1) {
    *end++ = '-';
    end = WriteDecimal(end, number, 0, ' ');
    *end = '\0';
  }
  const std::size_t suffixLength = static_cast<std::size_t>(end - suffix);
  const std::size_t extensionLength = std::strlen(extension);
  if (stem + suffixLength + extensionLength + 1 > capacity) return false;
  std::memcpy(out, scriptPath, stem);
  std::memcpy(out + stem, suffix, suffixLength);
  std::memcpy(out + stem + suffixLength, extension, extensionLength + 1);
  return true;
}

unsigned UnsavedTextNumber(const char* name, const char* scriptName) {
  constexpr std::size_t kMarkLength = sizeof kUnsavedMark - 1;
  const char* extension = ExtensionPart(scriptName);
  const std::size_t stem = static_cast<std::size_t>(extension - scriptName);
  const std::size_t extensionLength = std::strlen(extension);
  const std::size_t length = std::strlen(name);
  const std::size_t fixed = stem + kMarkLength + extensionLength;
  if (*extension == '\0' || length < fixed) return 0;
  if (!SameLetters(name, scriptName, stem) || !SameLetters(name + stem, kUnsavedMark, kMarkLength) ||
      !SameLetters(name + length - extensionLength, extension, extensionLength)) {
    return 0;
  }
  const char* digits = name + stem + kMarkLength;
  const char* digitsEnd = name + length - extensionLength;
  if (digits == digitsEnd) return 1;
  if (*digits++ != '-' || digits == digitsEnd || *digits == '0' || digitsEnd - digits > 9) return 0;
  unsigned number = 0;
  for (const char* p = digits; p != digitsEnd; ++p) {
    if (!IsAsciiDigit(static_cast<unsigned char>(*p))) return 0;
    number = number * 10 + static_cast<unsigned>(*p - '0');
  }
  return number >= 2 ? number : 0;
}

bool ResolveScriptPath(const char* path, const char* commandLine, const char* programPath, ResolvedScript* out) {
  std::size_t used = 0;
  out->path[0] = '\0';
  std::size_t captionOffset = 0;
  const char* given = path;
  std::size_t givenLength = path != nullptr ? std::strlen(path) : 0;
  if (given == nullptr) {
    CommandLineParts parts = SplitCommandLine(commandLine, programPath);
    if (parts.argument == nullptr) {
      // The default script: the program file's name with the extension VTL.
      if (!ProgramPathWithExtension(programPath, "VTL", out->path, sizeof out->path)) return false;
      used = std::strlen(out->path);
      captionOffset = static_cast<std::size_t>(FileNamePart(out->path) - out->path);
    } else {
      given = parts.argument;
      givenLength = parts.argumentLength;
    }
  }
  if (given != nullptr) {
    if (givenLength > 0 && IsAbsolutePath(given)) {
      if (!Append(out, &used, given, givenLength)) return false;
      captionOffset = static_cast<std::size_t>(FileNamePart(out->path) - out->path);
    } else {
      // Relative: the program's folder (up to its last backslash) and then the given text.
      std::size_t folderLength = static_cast<std::size_t>(FileNamePart(programPath) - programPath);
      if (!Append(out, &used, programPath, folderLength)) return false;
      captionOffset = used;
      if (!Append(out, &used, given, givenLength)) return false;
    }
  }
  if (!EndsWithScriptExtension(out->path, used) && !Append(out, &used, ".VTL", 4)) return false;
  out->caption = out->path + captionOffset;
  return true;
}
