// Windows only, as all of win32/: ending the user's Windows session on a script's request.
// With the environment variable VANTOREL_RECORD_SESSION_END set (a test of the real program),
// each request is only written to the debug output as "Vantorel session end: ACTION".
#pragma once
#include <windows.h>

BOOL LockSession();
// ExitWindowsEx with the shutdown privilege enabled first where the flags need it.
BOOL ExitSession(UINT flags, DWORD reason);
// SetSuspendState from powrprof (bound late), with the shutdown privilege it needs.
BOOL SuspendMachine(BOOL hibernate, BOOL force, BOOL wakeupEventsDisabled);
