/*
 * Locks, ends or suspends the session, unless OnlyRecorded takes the request first and the caller
 * gets TRUE. Shutdown and sleep then enable their privilege before the system call, since it is
 * checked there. The result returned is that call's own.
 */
#include "win32/session_end_win.h"

#include "script/paths.h"
#include "win32/late_bound_win.h"

namespace {

using OpenToken = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
using LookupPrivilege = BOOL(WINAPI*)(LPCSTR, LPCSTR, PLUID);
using AdjustPrivileges = BOOL(WINAPI*)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD);
using Suspend = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);

// A test of the real program asks for the record instead of the act.
bool OnlyRecorded(const char* action) {
  WCHAR value[8];
  // Only the length counts: a value too long for the buffer returns the size it needs and still
  // records, an empty one does not.
  if (GetEnvironmentVariableW(L"VANTOREL_RECORD_SESSION_END", value, 8) == 0) return false;
  char line[64];
  CopyString(CopyString(CopyString(line, "Vantorel session end: "), action), "\n");
  OutputDebugStringA(line);
  return true;
}

// Shutting down and sleeping need the privilege that a user's token holds but keeps disabled.
void EnableShutdownPrivilege() {
  auto open = LateBound<OpenToken>("advapi32.dll", "OpenProcessToken");
  auto lookup = LateBound<LookupPrivilege>("advapi32.dll", "LookupPrivilegeValueA");
  auto adjust = LateBound<AdjustPrivileges>("advapi32.dll", "AdjustTokenPrivileges");
  HANDLE token = nullptr;
  // Giving up here is silent: the caller goes on, and the system call that follows reports the
  // failure.
  if (open == nullptr || lookup == nullptr || adjust == nullptr ||
      !open(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    return;
  }
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (lookup(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    adjust(token, FALSE, &privileges, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

}  // namespace

BOOL LockSession() {
  if (OnlyRecorded("lock")) return TRUE;
  return LockWorkStation();
}

BOOL ExitSession(UINT flags, DWORD reason) {
  // EWX_LOGOFF is 0 and has no bit to test, so a log off is what remains: EWX_FORCE alone is one.
  const bool shutDown = (flags & (EWX_SHUTDOWN | EWX_POWEROFF | EWX_REBOOT)) != 0;
  if (OnlyRecorded(shutDown ? "shut down" : "log off")) return TRUE;
  if (shutDown) EnableShutdownPrivilege();
  return ExitWindowsEx(flags, reason);
}

BOOL SuspendMachine(BOOL hibernate, BOOL force, BOOL wakeupEventsDisabled) {
  if (OnlyRecorded("sleep")) return TRUE;
  auto suspend = LateBound<Suspend>("powrprof.dll", "SetSuspendState");
  if (suspend == nullptr) return FALSE;
  EnableShutdownPrivilege();
  // BOOLEAN is one byte, so a BOOL of 256 would be cut to 0; the comparison makes it 1.
  return suspend(hibernate != FALSE, force != FALSE, wakeupEventsDisabled != FALSE);
}
