#include "win32/app_data_win.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "win32/late_bound_win.h"

bool LocalAppData(char* out) {
  const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", out, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return true;
  auto folderPath = LateBound<decltype(&::SHGetFolderPathA)>("shell32.dll", "SHGetFolderPathA");
  return folderPath != nullptr && folderPath(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, out) == S_OK;
}

bool ProgramDataPath(const char* name, char* out, bool make) {
  static const char kFolder[] = "\\Vantorel";
  if (!LocalAppData(out)) return false;
  const std::size_t length = std::strlen(out);
  if (length + sizeof kFolder + 1 + std::strlen(name) > MAX_PATH) return false;
  std::memcpy(out + length, kFolder, sizeof kFolder);
  if (make) CreateDirectoryA(out, nullptr);
  out[length + sizeof kFolder - 1] = '\\';
  std::memcpy(out + length + sizeof kFolder, name, std::strlen(name) + 1);
  return true;
}
