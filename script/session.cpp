#include "script/session.h"

#include <cstdint>

namespace {

constexpr std::uint64_t kMsPerSecond = 1000;

// The next local reading whose time of day is secondsOfDay: today, or tomorrow once passed.
std::uint64_t NextOccurrence(std::uint64_t nowLocal, std::int32_t secondsOfDay) {
  std::uint64_t midnight = nowLocal - nowLocal % kMsPerDay;
  std::uint64_t end = midnight + static_cast<std::uint64_t>(secondsOfDay) * kMsPerSecond;
  return end > nowLocal ? end : end + kMsPerDay;
}

std::uint32_t AddClamped(std::uint32_t a, std::uint32_t b) {
  return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}

}  // namespace

bool SessionNeedsClock(const Settings& settings) {
  const SessionKeys& keys = settings.session;
  return keys.endClock != kNoEndClock || keys.leadCount != 0 || keys.countMode == kCountClock;
}

void StartSession(AppState* app, ClockNow now) {
  const SessionKeys& keys = app->settings.session;
  SessionRun& run = app->session;
  run.endLocal = keys.endClock != kNoEndClock ? NextOccurrence(now.local, keys.endClock) : 0;
  // A count already on the clock keeps its base; one switched to it continues from here.
  if (keys.countMode == kCountClock && run.countByClock == 0) {
    run.countOrigin = now.unbiased - static_cast<std::uint64_t>(app->elapsedSeconds) * kMsPerSecond;
    run.countSeen = app->elapsedSeconds;
  }
  run.countByClock = keys.countMode == kCountClock ? 1 : 0;
  // The apply read the limit afresh: no extension is on it any more.
  app->supervision.extensionsUsed = 0;
  app->tally.scriptLimit = app->settings.timeLimit;
  ArmWarnings(app, now);
}

void ArmWarnings(AppState* app, ClockNow now) {
  const SessionKeys& keys = app->settings.session;
  app->session.leadsPending = 0;
  std::uint32_t left = 0;
  if (!SecondsLeft(*app, now, &left)) return;
  for (int i = 0; i < keys.leadCount; ++i) {
    if (keys.leadTimes[i] < left) app->session.leadsPending |= 1u << i;
  }
}

void ClockChanged(AppState* app, ClockNow now, std::int32_t offsetMinutes) {
  std::uint64_t& end = app->session.endLocal;
  if (end == 0) return;
  // A standard user may change the time zone: with a password it gives no time, and the end
  // stays at its moment.
  std::int32_t& offset = app->session.offsetMinutes;
  if (PasswordHeld(app->settings)) end += static_cast<std::int64_t>(offsetMinutes - offset) * 60000;
  offset = offsetMinutes;
  if (now.local >= end) return;
  end = NextOccurrence(now.local, static_cast<std::int32_t>(end % kMsPerDay / kMsPerSecond));
}

bool ResumeSession(AppState* app, ClockNow now) {
  if (!EndClockReached(*app, now)) return false;
  app->session.leadsPending = 0;
  return true;
}

bool SecondsLeft(const AppState& app, ClockNow now, std::uint32_t* left) {
  bool any = false;
  std::uint32_t least = UINT32_MAX;
  const std::uint32_t limit = app.settings.timeLimit;
  if (limit != 0) {
    any = true;
    least = app.elapsedSeconds < limit ? limit - app.elapsedSeconds : 0;
  }
  const std::uint64_t end = app.session.endLocal;
  if (end != 0) {
    std::uint64_t ms = end > now.local ? end - now.local : 0;
    std::uint64_t seconds = (ms + kMsPerSecond - 1) / kMsPerSecond;
    if (seconds < least) least = static_cast<std::uint32_t>(seconds);
    any = true;
  }
  *left = least;
  return any;
}

bool EndClockReached(const AppState& app, ClockNow now) {
  return app.session.endLocal != 0 && now.local >= app.session.endLocal;
}

bool WarningDue(AppState* app, ClockNow now, std::uint32_t* left) {
  const SessionKeys& keys = app->settings.session;
  if (keys.leadCount == 0 || !SecondsLeft(*app, now, left)) return false;
  SessionRun& run = app->session;
  bool reached = false;
  for (int i = 0; i < keys.leadCount; ++i) {
    const std::uint32_t bit = 1u << i;
    if (keys.leadTimes[i] < *left) {
      run.leadsPending |= bit;
    } else if ((run.leadsPending & bit) != 0) {
      run.leadsPending &= ~bit;
      reached = true;
    }
  }
  return reached && *left > 0;
}

bool ExtendSession(AppState* app, ClockNow now) {
  const std::uint32_t step = app->settings.session.extendStep;
  Settings& settings = app->settings;
  if (step == 0 || (settings.timeLimit == 0 && app->session.endLocal == 0)) return false;
  // An end passed meanwhile (the checks wait while the pane or the menu is open) moves from
  // now, not from the past, so that the user gets the whole step.
  if (settings.timeLimit != 0) {
    const std::uint32_t count = app->elapsedSeconds;
    settings.timeLimit = AddClamped(settings.timeLimit > count ? settings.timeLimit : count, step);
  }
  if (app->session.endLocal != 0) {
    std::uint64_t from = app->session.endLocal > now.local ? app->session.endLocal : now.local;
    app->session.endLocal = from + step * kMsPerSecond;
  }
  ++app->supervision.extensionsUsed;
  return true;
}

std::uint32_t LimitEntrySeconds(const AppState& app, ClockNow now) {
  if (app.session.endLocal == 0) return app.settings.timeLimit;
  std::uint32_t left = 0;
  SecondsLeft(app, now, &left);
  return left;
}

void AdvanceCount(AppState* app, ClockNow now) {
  SessionRun& run = app->session;
  if (run.countByClock == 0) {
    ++app->elapsedSeconds;
    return;
  }
  if (app->elapsedSeconds != run.countSeen) {
    run.countOrigin = now.unbiased - (static_cast<std::uint64_t>(app->elapsedSeconds) + 1) * kMsPerSecond;
  }
  // The nearest whole second, so that a tick a little early or late counts as its own.
  std::uint64_t count = (now.unbiased - run.countOrigin + kMsPerSecond / 2) / kMsPerSecond;
  if (count > UINT32_MAX) count = UINT32_MAX;
  if (count > app->elapsedSeconds) app->elapsedSeconds = static_cast<std::uint32_t>(count);
  run.countSeen = app->elapsedSeconds;
}
