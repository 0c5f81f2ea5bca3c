#include "script/session_state.h"

#include <cstring>

#include "script/paths.h"
#include "script/session.h"
#include "script/text.h"

namespace {

constexpr char kFirstLine[] = "Vantorel session 1\n";

struct Field {
  const char* name;
  int width;  // 32 or 64 bits
};

const Field kFields[] = {{"counted=", 32}, {"limit=", 32}, {"end=", 64}, {"extensions=", 32}, {"written=", 64}};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];

char* WriteNumber(char* out, std::uint64_t value) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// One line "name=digits\n" at *cursor within end; false for anything else.
bool ReadNumberLine(const char** cursor, const char* end, const Field& field, std::uint64_t* value) {
  const char* p = *cursor;
  const std::size_t nameLength = std::strlen(field.name);
  if (static_cast<std::size_t>(end - p) < nameLength || std::memcmp(p, field.name, nameLength) != 0) return false;
  p += nameLength;
  const std::uint64_t most = field.width == 32 ? UINT32_MAX : UINT64_MAX;
  std::uint64_t v = 0;
  const char* digits = p;
  while (p < end && IsAsciiDigit(static_cast<unsigned char>(*p))) {
    const unsigned digit = static_cast<unsigned>(*p++ - '0');
    if (v > (most - digit) / 10) return false;
    v = v * 10 + digit;
  }
  if (p == digits || p == end || *p != '\n') return false;
  *value = v;
  *cursor = p + 1;
  return true;
}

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
  CopyBounded(state.scriptPath, sizeof state.scriptPath, app.currentScriptPath);
  state.counted = app.elapsedSeconds;
  state.timeLimit = app.settings.timeLimit;
  state.endLocal = app.session.endLocal;
  state.extensionsUsed = app.supervision.extensionsUsed;
  state.writtenLocal = now.local;
  return state;
}

std::size_t FormatSessionState(const SessionState& state, char* out) {
  char* p = CopyString(out, kFirstLine);
  p = CopyString(p, "script=");
  p = CopyString(p, state.scriptPath);
  *p++ = '\n';
  const std::uint64_t values[kFieldCount] = {state.counted, state.timeLimit, state.endLocal, state.extensionsUsed,
                                             state.writtenLocal};
  for (int i = 0; i < kFieldCount; ++i) {
    p = CopyString(p, kFields[i].name);
    p = WriteNumber(p, values[i]);
    *p++ = '\n';
  }
  *p = '\0';
  return static_cast<std::size_t>(p - out);
}

bool ParseSessionState(const char* text, std::size_t length, SessionState* state) {
  const char* end = text + length;
  const std::size_t firstLength = sizeof kFirstLine - 1;
  if (length < firstLength || std::memcmp(text, kFirstLine, firstLength) != 0) return false;
  const char* p = text + firstLength;
  if (static_cast<std::size_t>(end - p) < 7 || std::memcmp(p, "script=", 7) != 0) return false;
  p += 7;
  const char* pathEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  if (pathEnd == nullptr || pathEnd == p || static_cast<std::size_t>(pathEnd - p) >= kPathSize ||
      std::memchr(p, '\0', static_cast<std::size_t>(pathEnd - p)) != nullptr) {
    return false;
  }
  SessionState read{};
  std::memcpy(read.scriptPath, p, static_cast<std::size_t>(pathEnd - p));
  p = pathEnd + 1;
  std::uint64_t values[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) {
    if (!ReadNumberLine(&p, end, kFields[i], &values[i])) return false;
  }
  if (p != end) return false;
  read.counted = static_cast<std::uint32_t>(values[0]);
  read.timeLimit = static_cast<std::uint32_t>(values[1]);
  read.endLocal = values[2];
  read.extensionsUsed = static_cast<std::uint32_t>(values[3]);
  read.writtenLocal = values[4];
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
