#include "window/start_lock_win.h"

#include <windows.h>

namespace {

// Longer than any start takes to its marker, a loaded machine's too; a start that hangs holds
// the others only this long.
constexpr DWORD kStartLockWait = 10000;
constexpr char kStartLockName[] = "　Vantorel start";

HANDLE g_startLock;  // from TakeStartLock to LetStartLockGo

}  // namespace

void TakeStartLock() {
  g_startLock = CreateMutexA(nullptr, FALSE, kStartLockName);
  // Without a message mask this waits as WaitForSingleObject would; a start that ended without
  // letting go leaves the lock abandoned, which is taken all the same.
  if (g_startLock != nullptr) MsgWaitForMultipleObjects(1, &g_startLock, FALSE, kStartLockWait, 0);
}

void LetStartLockGo() {
  if (g_startLock == nullptr) return;
  ReleaseMutex(g_startLock);
  CloseHandle(g_startLock);
  g_startLock = nullptr;
}
