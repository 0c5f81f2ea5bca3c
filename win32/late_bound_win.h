// Calls that most runs never make (the file dialogs, the shell, sounds) are bound when they are
// first made. A library the program links against is loaded at every start with all the
// libraries it brings: under Wine the common dialogs alone cost a quarter of the start-up time
// and 9 MB of working set, for a dialog few runs open. COM (ole32) is bound the same way so
// that it is loaded once the window shows, not before.
#pragma once
#include <windows.h>

// The entry `name` of the system library `library`, loaded on first use and kept; null when
// either cannot be found.
FARPROC LateBoundProc(const char* library, const char* name);

// LateBoundProc as a pointer of the call's own type: LateBound<decltype(&::PlaySoundA)>(...).
template <typename Call>
Call LateBound(const char* library, const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(LateBoundProc(library, name)));
}
