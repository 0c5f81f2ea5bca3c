#include "script/session_state.h"

#include <cstring>

#include "script/paths.h"
#include "script/session.h"
#include "script/text.h"

const char kSessionStateMark[8] = {'V', 'T', 'L', 'S', 'E', 'S', 'S', '1'};

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal paths, ASCII letters of either case alike; the second byte of a double-byte character
// is compared as it is.
bool SamePath(const char* a, const char* b) {
  while (*a != '\0' && *b != '\0') {
    if (IsSjisLeadByte(static_cast<unsigned char>(*a))) {
      if (a[0] != b[0] || a[1] != b[1]) return false;
      if (a[1] == '\0') return true;
      a += 2;
      b += 2;
      continue;
    }
    if (FoldAscii(*a++) != FoldAscii(*b++)) return false;
  }
  return *a == *b;
}

}  // namespace

SessionState CurrentSessionState(const AppState& app, ClockNow now) {
  SessionState state{};
  std::memcpy(state.mark, kSessionStateMark, sizeof state.mark);
  CopyBounded(state.scriptPath, sizeof state.scriptPath, app.currentScriptPath);
  state.counted = app.elapsedSeconds;
  state.timeLimit = app.settings.timeLimit;
  state.endLocal = app.session.endLocal;
  state.extensionsUsed = app.supervision.extensionsUsed;
  state.writtenLocal = now.local;
  return state;
}

bool ParseSessionState(const char* bytes, std::size_t length, SessionState* state) {
  if (length != sizeof(SessionState)) return false;
  SessionState read;
  std::memcpy(&read, bytes, sizeof read);
  if (std::memcmp(read.mark, kSessionStateMark, sizeof read.mark) != 0 || read.reserved != 0 ||
      read.scriptPath[0] == '\0' || std::memchr(read.scriptPath, '\0', sizeof read.scriptPath) == nullptr) {
    return false;
  }
  *state = read;
  return true;
}

bool StateContinues(const SessionState& state, const char* scriptPath, const SupervisionKeys& keys, ClockNow now) {
  if (keys.resumeMode == kResumeNone || !SamePath(state.scriptPath, scriptPath)) return false;
  // A clock set back is no new day and no gap: the session goes on.
  if (now.local <= state.writtenLocal) return true;
  if (keys.resumeMode == kResumeDaily) return now.local / kMsPerDay == state.writtenLocal / kMsPerDay;
  return now.local - state.writtenLocal < static_cast<std::uint64_t>(keys.resumeGap) * 1000;
}

bool ResumeSession(AppState* app, const SessionState& state, ClockNow now) {
  app->elapsedSeconds = state.counted;
  app->tally.countedBefore = state.counted;
  app->supervision.extensionsUsed = state.extensionsUsed;
  Settings& settings = app->settings;
  // The script's own limit with the extensions taken on it; a script changed meanwhile keeps
  // its new limit and the same extensions.
  if (settings.timeLimit != 0) {
    std::uint64_t limit = settings.timeLimit + static_cast<std::uint64_t>(settings.session.extendStep) * state.extensionsUsed;
    settings.timeLimit = limit > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(limit);
  }
  // A clock-time end of the same session stays where it was, even when the clock passed it.
  if (app->session.endLocal != 0 && state.endLocal != 0) app->session.endLocal = state.endLocal;
  if (app->session.countByClock != 0) {
    app->session.countOrigin = now.unbiased - static_cast<std::uint64_t>(state.counted) * 1000;
    app->session.countSeen = state.counted;
  }
  ArmWarnings(app, now);
  const bool limitReached = settings.timeLimit != 0 && app->elapsedSeconds >= settings.timeLimit;
  return limitReached || EndClockReached(*app, now);
}
