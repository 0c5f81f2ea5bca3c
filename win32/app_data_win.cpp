#include "win32/app_data_win.h"

#include <windows.h>
#include <shlobj.h>

#include "win32/late_bound_win.h"

bool LocalAppData(char* out) {
  const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", out, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return true;
  auto folderPath = LateBound<decltype(&::SHGetFolderPathA)>("shell32.dll", "SHGetFolderPathA");
  return folderPath != nullptr && folderPath(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, out) == S_OK;
}
