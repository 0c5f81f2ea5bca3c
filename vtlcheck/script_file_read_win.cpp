#include <windows.h>

#include "vtlcheck/script_file_read.h"
#include "win32/file_contents_win.h"

ScriptFileRead ReadScriptFile(const char* path, std::string* bytes) {
  // No sharing, as a load opens it: a script another program has open, even only to read it,
  // is not loaded.
  HANDLE file = OpenFileRetried(path, GENERIC_READ, 0, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The system's own answer: the C library's stat finds no folder whose name ends in 表 or
    // ソ, whose second byte is 0x5C, the backslash.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return ScriptFileRead::kFolder;
    }
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
    return missing ? ScriptFileRead::kNotFound : ScriptFileRead::kUnreadable;
  }
  char chunk[4096];
  DWORD got = 0;
  bool whole = true;
  while ((whole = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got > 0) bytes->append(chunk, got);
  CloseHandle(file);
  return whole ? ScriptFileRead::kRead : ScriptFileRead::kUnreadable;
}
