// The state of a session that :継続: keeps across restarts: what it is, its text on disk, and
// whether a start continues it. The file itself is script/session_state_file_win.cpp's.
//
// The text is lines of "name=value", the first "Vantorel session 1":
//   script=C:\...\NAME.VTL     the script's full path
//   counted=N                  elapsedSeconds
//   limit=N                    the time limit the session heads for, extensions included
//   end=N                      the clock-time end, local milliseconds since 1601, 0 none
//   extensions=N               time-limit extensions taken
//   written=N                  the local clock when it was written
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/app_state.h"

struct SessionState {
  char scriptPath[kPathSize];
  std::uint32_t counted;
  std::uint32_t timeLimit;
  std::uint64_t endLocal;
  std::uint32_t extensionsUsed;
  std::uint64_t writtenLocal;
};

constexpr std::size_t kSessionStateTextSize = kPathSize + 200;

// The state of app's session at now.
SessionState CurrentSessionState(const AppState& app, ClockNow now);

// The text of state into out (kSessionStateTextSize bytes); returns its length.
std::size_t FormatSessionState(const SessionState& state, char* out);

// Reads a text written by FormatSessionState; false for anything else, a cut one included.
bool ParseSessionState(const char* text, std::size_t length, SessionState* state);

// A start of the script at scriptPath at now continues the state: the same script (letter
// case of ASCII letters aside), within the gap of the resume key, or on the same local day with
// 日; a state written later than now (the clock was set back) continues too.
bool StateContinues(const SessionState& state, const char* scriptPath, const SupervisionKeys& keys, ClockNow now);

// Takes a continuing state into app after the script's apply: the count, the limit with the
// extensions taken, and a clock-time end that had been moved. True when the session's end had
// already been reached.
bool ResumeSession(AppState* app, const SessionState& state, ClockNow now);
