#include "script/kept_text.h"

#include <windows.h>

#include <climits>
#include <cstring>

#include "script/app_state.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "script/script_encoding.h"
#include "script/script_file.h"
#include "win32/app_data_win.h"
#include "win32/file_contents_win.h"
#include "win32/win_util.h"

namespace {

// Enough for years of automatic ends; past it the folder is taken as full.
constexpr unsigned kMostKeptTexts = 9999;

// The script a kept text is named after: the current one, else the default script's name
// beside the program.
bool OwnerScript(char* out) {
  if (g_app.currentScriptPath[0] != '\0') {
    CopyString(out, g_app.currentScriptPath);
    return true;
  }
  return ProgramPathWithExtension(ProgramFilePath(), "VTL", out, kPathSize);
}

// The first free name for owner's kept text takes the bytes. False when the folder takes no
// new file (missing, not writable, full) or the names do not fit.
bool WriteFirstFree(const char* owner, const char* bytes, DWORD size) {
  char path[kPathSize];
  for (unsigned number = 1; number <= kMostKeptTexts; ++number) {
    if (!UnsavedTextPath(owner, number, path, sizeof path)) return false;
    if (WriteNewFile(path, bytes, size)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// owner's stand-in in the Vantorel folder of the local application data: its own name and a
// hash of its whole path, so that scripts of one name in other folders keep apart; where the
// kept texts' names would not fit there, the hash alone.
bool OwnerElsewhere(const char* owner, char* out, bool make) {
  const char* ownerName = FileNamePart(owner);
  const char* extension = ExtensionPart(ownerName);
  const std::size_t stem = static_cast<std::size_t>(extension - ownerName);
  char name[kPathSize + 24];
  std::memcpy(name, ownerName, stem);
  name[stem] = '-';
  CopyString(WriteHashDigits(name + stem + 1, CaseFoldedHash(owner)), extension);
  char longest[kPathSize];
  if (ProgramDataPath(name, out, make) && UnsavedTextPath(out, kMostKeptTexts, longest, sizeof longest)) return true;
  CopyString(WriteHashDigits(name, CaseFoldedHash(owner)), ".VTL");
  return ProgramDataPath(name, out, make);
}

// True when time is no later than newest: the two halves compared as one unsigned count.
bool NoNewerThan(const FILETIME& time, const FILETIME& newest) {
  if (time.dwHighDateTime != newest.dwHighDateTime) return time.dwHighDateTime < newest.dwHighDateTime;
  return time.dwLowDateTime <= newest.dwLowDateTime;
}

// The newest file in owner's folder whose name is one of owner's kept texts, into out when it
// is newer than *newest.
bool FindNewest(const char* owner, char* out, FILETIME* newest) {
  char pattern[kPathSize];
  if (!UnsavedTextPath(owner, 1, pattern, sizeof pattern)) return false;
  // NAME.unsaved*.VTL: every number; the names are read back below, so others drop out.
  char* extension = const_cast<char*>(ExtensionPart(pattern));
  char tail[kPathSize];
  CopyString(tail, extension);
  if (static_cast<std::size_t>(extension - pattern) + 1 + std::strlen(tail) + 1 > sizeof pattern) return false;
  *extension = '*';
  CopyString(extension + 1, tail);
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  const char* ownerName = FileNamePart(owner);
  const std::size_t folderLength = static_cast<std::size_t>(ownerName - owner);
  bool found = false;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (UnsavedTextNumber(entry.cFileName, ownerName) == 0) continue;
    if (NoNewerThan(entry.ftLastWriteTime, *newest)) continue;
    if (folderLength + std::strlen(entry.cFileName) + 1 > kPathSize) continue;
    std::memcpy(out, owner, folderLength);
    CopyString(out + folderLength, entry.cFileName);
    *newest = entry.ftLastWriteTime;
    found = true;
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

}  // namespace

bool KeepUnsavedBytes(const char* bytes, std::size_t length) {
  char owner[kPathSize];
  if (length > MAXDWORD || !OwnerScript(owner)) return false;
  const DWORD size = static_cast<DWORD>(length);
  if (WriteFirstFree(owner, bytes, size)) return true;
  char elsewhere[kPathSize];
  return OwnerElsewhere(owner, elsewhere, true) && WriteFirstFree(elsewhere, bytes, size);
}

int KeepUnsavedText(const char* text) {
  const std::size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length == 0 || length > static_cast<std::size_t>(INT_MAX)) return 0;
  ConvertedScript encoded = EncodeScriptText(text, length, g_app.scriptEncoding);
  // An end that nobody answers shows no box: what the encoding cannot hold is kept as the
  // program holds it rather than lost.
  const bool kept = encoded.block != nullptr ? KeepUnsavedBytes(encoded.block, encoded.length)
                                             : KeepUnsavedBytes(text, length);
  if (encoded.block != nullptr) FreeScriptText(encoded.block);
  return kept ? static_cast<int>(length) : 0;
}

const char* NewestKeptText(char* out, bool* besideScript) {
  char owner[kPathSize];
  if (!OwnerScript(owner)) return nullptr;
  FILETIME newest = {0, 0};
  *besideScript = FindNewest(owner, out, &newest);
  char elsewhere[kPathSize];
  if (OwnerElsewhere(owner, elsewhere, false) && FindNewest(elsewhere, out, &newest)) *besideScript = false;
  // Where an earlier version kept them, under the script's name alone.
  if (ProgramDataPath(FileNamePart(owner), elsewhere, false) && FindNewest(elsewhere, out, &newest)) {
    *besideScript = false;
  }
  return newest.dwLowDateTime != 0 || newest.dwHighDateTime != 0 ? out : nullptr;
}
