#include "runner/late_bound_win.h"

FARPROC LateBoundProc(const char* library, const char* name) {
  // Looked up first, so that a library already loaded is not counted in again on every call.
  HMODULE module = GetModuleHandleA(library);
  if (module == nullptr) module = LoadLibraryA(library);
  return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
