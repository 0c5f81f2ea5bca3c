#include "window/start_lock_win.h"

#include <windows.h>

#include "script/paths.h"
#include "script/script_file.h"

namespace {

// Longer than any start takes to its marker, a loaded machine's too; a start that hangs holds
// the others of its script only this long.
constexpr DWORD kStartLockWait = 10000;
constexpr char kStartLockPrefix[] = "　Vantorel start ";

HANDLE g_startLock;       // from TakeStartLock to LetStartLockGo
bool g_startLockTaken;    // the start's one lock was taken (or tried): never a second

}  // namespace

void TakeStartLock(const char* markerName) {
  if (g_startLockTaken) return;
  g_startLockTaken = true;
  // Named after the script's marker, which a mutex's name could not hold (its backslashes).
  char name[sizeof kStartLockPrefix + 16];
  WriteHashDigits(CopyString(name, kStartLockPrefix), CaseFoldedHash(markerName));
  g_startLock = CreateMutexA(nullptr, FALSE, name);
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
