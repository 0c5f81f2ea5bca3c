// The state of a session that :継続: keeps across restarts: what it is, its bytes on disk, and
// whether a start continues it. The file itself is script/session_state_file_win.cpp's: one
// record of kSessionStateSize bytes, read back only by the program on the same machine.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/app_state.h"

struct SessionState {
  char mark[8];                  // kSessionStateMark: a file of this program and this layout
  std::uint32_t counted;         // elapsedSeconds
  std::uint32_t timeLimit;       // the limit the session heads for, extensions included
  std::uint32_t extensionsUsed;  // time-limit extensions taken
  std::uint32_t reserved;        // 0
  std::uint64_t endLocal;        // the clock-time end, local milliseconds since 1601, 0 none
  std::uint64_t writtenLocal;    // the local clock when it was written
  char scriptPath[kPathSize];    // the script's full path, NUL-terminated
};

extern const char kSessionStateMark[8];
constexpr std::size_t kSessionStateSize = sizeof(SessionState);
static_assert(kSessionStateSize == 304, "the record's layout is the file's");

// The state of app's session at now.
SessionState CurrentSessionState(const AppState& app, ClockNow now);

// Reads the bytes of a state file: false unless they are one whole record of this program
// with a terminated path. *state is left as it was then.
bool ParseSessionState(const char* bytes, std::size_t length, SessionState* state);

// A start of the script at scriptPath at now continues the state: the same script (letter
// case of ASCII letters aside), within the gap of the resume key, or on the same local day with
// 日; a state written later than now (the clock was set back) continues too.
bool StateContinues(const SessionState& state, const char* scriptPath, const SupervisionKeys& keys, ClockNow now);

// Takes a continuing state into app after the script's apply: the count, the limit with the
// extensions taken, and a clock-time end that had been moved. True when the session's end had
// already been reached.
bool ResumeSession(AppState* app, const SessionState& state, ClockNow now);
