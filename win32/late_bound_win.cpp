#include "win32/late_bound_win.h"

FARPROC LateBoundProc(const char* library, const char* name) {
  // Looked up first, so that a library already loaded is not counted in again on every call.
  HMODULE module = GetModuleHandleA(library);
  // Only the system folder: a DLL of the same name beside a script or in the current folder
  // must never be picked up. Systems whose loader lacks the flag refuse it as invalid.
  if (module == nullptr) module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length > 0 && length + 1 + lstrlenA(library) < MAX_PATH) {
      lstrcatA(path, "\\");
      lstrcatA(path, library);
      module = LoadLibraryA(path);
    }
  }
  return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
