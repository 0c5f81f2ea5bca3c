/*
 * Builds paths below the user's local application data folder, as code-page strings.
 * ProgramDataPath appends to what LocalAppData wrote into the same buffer.
 */
#include "win32/app_data_win.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "win32/code_page_path_win.h"
#include "win32/late_bound_win.h"

bool LocalAppData(char* out) {
  WCHAR folder[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
  // One test for two failures: 0 wraps to the largest DWORD, and a length of MAX_PATH or more
  // means folder was too small.
  if (length - 1 >= MAX_PATH - 1) {
    auto folderPath = LateBound<decltype(&::SHGetFolderPathW)>("shell32.dll", "SHGetFolderPathW");
    if (folderPath == nullptr || folderPath(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
      return false;
    }
  }
  return PathInCodePage(folder, out);
}

bool ProgramDataPath(const char* name, char* out, bool make) {
  static const char kFolder[] = "\\Vantorel";
  if (!LocalAppData(out)) return false;
  const std::size_t length = std::strlen(out);
  if (length + sizeof kFolder + 1 + std::strlen(name) > MAX_PATH) return false;
  std::memcpy(out + length, kFolder, sizeof kFolder);
  // The copied null still ends the path at the folder here; the next line replaces it with the
  // backslash.
  if (make) CreateDirectoryA(out, nullptr);
  out[length + sizeof kFolder - 1] = '\\';
  std::memcpy(out + length + sizeof kFolder, name, std::strlen(name) + 1);
  return true;
}
