#include "script/session_state_file.h"

#include <windows.h>

#include <cstring>

#include "script/paths.h"
#include "script/script_file.h"
#include "win32/clock_win.h"
#include "win32/file_contents_win.h"
#include "win32/app_data_win.h"

namespace {

// With make, the program's folder is made when missing: only a write needs it.
bool StateFilePath(const char* scriptPath, char* out, bool make) {
  char name[32];
  CopyString(WriteHashDigits(CopyString(name, "session-"), CaseFoldedHash(scriptPath)), ".dat");
  return ProgramDataPath(name, out, make);
}

}  // namespace

bool SessionStateFilePath(const char* scriptPath, char* out) { return StateFilePath(scriptPath, out, false); }

bool ReadSessionStateFile(const char* scriptPath, SessionState* state) {
  char path[kPathSize];
  if (!SessionStateFilePath(scriptPath, path)) return false;
  // Held for a moment at start (a scanner), the kept count would be lost to a fresh one.
  HANDLE file = OpenFileRetried(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return false;
  // One byte more than a record: a longer file is not one.
  char bytes[kSessionStateSize + 1];
  DWORD size = 0;
  const bool read = ReadFile(file, bytes, sizeof bytes, &size, nullptr) != FALSE;
  CloseHandle(file);
  return read && ParseSessionState(bytes, size, state);
}

bool WriteSessionStateFile(const SessionState& state) {
  char path[kPathSize];
  if (!StateFilePath(state.scriptPath, path, true)) return false;
  const char* bytes = reinterpret_cast<const char*>(&state);
  // A new file is written whole or not at all; an existing one is replaced whole.
  return WriteNewFile(path, bytes, kSessionStateSize) ||
         ReplaceFileContents(path, bytes, kSessionStateSize) == ERROR_SUCCESS;
}

void KeepSessionState() {
  // A restart would count from the beginning: the window says so, once a run.
  if (g_app.settings.supervision.resumeMode != kResumeNone && g_app.currentScriptPath[0] != '\0' &&
      !WriteSessionStateFile(CurrentSessionState(g_app, ReadClockNow())) &&
      g_app.supervision.keptState == kStateKept) {
    g_app.supervision.keptState = kStateUnkeptUntold;
  }
}
