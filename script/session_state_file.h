// Windows only: defined in session_state_file_win.cpp.
// The file of :継続: in the user's local application data folder, one for each script.
#pragma once
#include <cstddef>

#include "script/session_state.h"

// Where the state of the script at scriptPath is kept:
// LOCALAPPDATA\Vantorel\session-HASH.dat, HASH of the path's letter-case-folded text, into out
// (kPathSize bytes). False when the folder is unknown or the path does not fit.
bool SessionStateFilePath(const char* scriptPath, char* out);

// The state file of scriptPath as read; false when there is none or it cannot be read (then
// the next write replaces it).
bool ReadSessionStateFile(const char* scriptPath, SessionState* state);

// Writes state as the state file of its script, all of it or none (a new file, or the old one
// replaced whole); makes the folder when it is missing.
bool WriteSessionStateFile(const SessionState& state);

// The state of g_app's session written now, when its script holds :継続:. A write that fails
// marks g_app.supervision.keptState unkept and untold, the first time.
void KeepSessionState();
