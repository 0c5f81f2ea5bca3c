#include "script/paths.h"

#include <cstring>

#include "script/text.h"

CommandLineParts SplitCommandLine(const char* commandLine) {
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
  }
  parts.programLength = static_cast<std::size_t>(end - parts.program);
  const char* arg = end;
  while (*arg == ' ' || *arg == '"') ++arg;
  std::size_t length = std::strlen(arg);
  // A quoted argument ("Open with", a dropped file) ends with the quote that closes it.
  if (length > 0 && arg[length - 1] == '"') --length;
  if (length > 0) {
    parts.argument = arg;
    parts.argumentLength = length;
  }
  return parts;
}

bool IsAbsolutePath(const char* path) {
  if (path[0] == '\\' && path[1] == '\\') return true;
  return path[0] != '\0' && path[1] == ':' && path[2] == '\\';
}

const char* FileNamePart(const char* path) {
  const char* name = path;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(path);
  while (*p != '\0') {
    if (*p == '\\') {
      name = reinterpret_cast<const char*>(p + 1);
    } else if (IsSjisLeadByte(*p) && p[1] != '\0') {
      ++p;
    }
    ++p;
  }
  return name;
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
  if (capacity == 0) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
  std::size_t n = 0;
  while (s[n] != '\0') {
    std::size_t width = (IsSjisLeadByte(s[n]) && s[n + 1] != '\0') ? 2 : 1;
    if (n + width > capacity - 1) break;
    for (std::size_t i = 0; i < width; ++i) destination[n + i] = static_cast<char>(s[n + i]);
    n += width;
  }
  destination[n] = '\0';
  return n;
}

namespace {

bool EndsWithScriptExtension(const char* path, std::size_t length) {
  if (length < 4) return false;
  const char* ext = path + length - 4;
  if (ext[0] != '.') return false;
  const char letters[] = "VTL";
  for (int i = 0; i < 3; ++i) {
    if ((ext[i + 1] & ~0x20) != letters[i]) return false;
  }
  return true;
}

// Appends text (length bytes) at out[*used]; false when the 259-byte limit would be passed.
bool Append(ResolvedScript* out, std::size_t* used, const char* text, std::size_t length) {
  if (*used + length > sizeof out->path - 1) return false;
  std::memcpy(out->path + *used, text, length);
  *used += length;
  out->path[*used] = '\0';
  return true;
}

}  // namespace

bool ProgramPathWithExtension(const char* commandLine, const char* extension, char* out,
                              std::size_t capacity) {
  CommandLineParts parts = SplitCommandLine(commandLine);
  if (parts.programLength < 3) return false;
  const std::size_t stem = parts.programLength - 3;
  const std::size_t extensionLength = std::strlen(extension);
  if (stem + extensionLength + 1 > capacity) return false;
  std::memcpy(out, parts.program, stem);
  std::memcpy(out + stem, extension, extensionLength);
  out[stem + extensionLength] = '\0';
  return true;
}

bool UnsavedTextPath(const char* scriptPath, char* out, std::size_t capacity) {
  static const char kMark[] = ".unsaved";
  const std::size_t length = std::strlen(scriptPath);
  if (length < 4 || length + sizeof kMark > capacity) return false;
  const std::size_t stem = length - 4;
  std::memcpy(out, scriptPath, stem);
  std::memcpy(out + stem, kMark, sizeof kMark - 1);
  std::memcpy(out + stem + sizeof kMark - 1, scriptPath + stem, 5);  // the extension and its NUL
  return true;
}

bool ResolveScriptPath(const char* path, const char* commandLine, ResolvedScript* out) {
  std::size_t used = 0;
  out->path[0] = '\0';
  std::size_t captionOffset = 0;
  const char* given = path;
  std::size_t givenLength = path != nullptr ? std::strlen(path) : 0;
  CommandLineParts parts = SplitCommandLine(commandLine);
  if (given == nullptr) {
    if (parts.argument == nullptr) {
      // The default script: the program file's name with the extension VTL.
      if (!ProgramPathWithExtension(commandLine, "VTL", out->path, sizeof out->path)) return false;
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
      char program[sizeof out->path];
      if (parts.programLength > sizeof program - 1) return false;
      std::memcpy(program, parts.program, parts.programLength);
      program[parts.programLength] = '\0';
      std::size_t folderLength = static_cast<std::size_t>(FileNamePart(program) - program);
      if (!Append(out, &used, program, folderLength)) return false;
      captionOffset = used;
      if (!Append(out, &used, given, givenLength)) return false;
    }
  }
  if (!EndsWithScriptExtension(out->path, used) && !Append(out, &used, ".VTL", 4)) return false;
  out->caption = out->path + captionOffset;
  return true;
}
