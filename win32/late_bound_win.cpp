#include "win32/late_bound_win.h"

#include <cstring>

FARPROC LateBoundProc(const char* library, const char* name) {
  // Looked up first, so that a library already loaded is not counted in again on every call.
  HMODULE module = GetModuleHandleA(library);
  // Only the system folder: a DLL of the same name beside a script or in the current folder
  // must never be picked up. Systems whose loader lacks the flag refuse it as invalid.
  if (module == nullptr) module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    const std::size_t nameSize = std::strlen(library) + 1;
    if (length > 0 && length + nameSize < MAX_PATH) {
      path[length] = '\\';
      std::memcpy(path + length + 1, library, nameSize);
      module = LoadLibraryExA(path, nullptr, 0);
    }
  }
  return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
