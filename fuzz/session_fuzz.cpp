// The session decisions over any settings and any clock readings: starts, ticks, warnings,
// extensions and the time-limit entry, with the local clock jumping either way and the
// unbiased clock never going back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "script/app_state.h"
#include "script/session.h"

namespace {

// Both clocks count milliseconds of a 100-nanosecond counter, so no reading goes beyond this.
constexpr std::uint64_t kLastReading = UINT64_MAX / 10000;

std::uint32_t LeadMask(int count) { return count >= 32 ? UINT32_MAX : (1u << count) - 1; }

void CheckSecondsLeft(const AppState& app, ClockNow now) {
  std::uint32_t left = 0;
  const bool any = SecondsLeft(app, now, &left);
  FUZZ_CHECK(any == (app.settings.timeLimit != 0 || app.session.endLocal != 0));
  const std::uint32_t limit = app.settings.timeLimit;
  if (limit != 0) FUZZ_CHECK(left <= (app.elapsedSeconds < limit ? limit - app.elapsedSeconds : 0));
  if (app.session.endLocal != 0) {
    const std::uint64_t ms = app.session.endLocal > now.local ? app.session.endLocal - now.local : 0;
    FUZZ_CHECK(left <= (ms + 999) / 1000);
    FUZZ_CHECK(EndClockReached(app, now) == (ms == 0));
  } else {
    FUZZ_CHECK(!EndClockReached(app, now));
  }
  FUZZ_CHECK(LimitEntrySeconds(app, now) == (app.session.endLocal != 0 ? left : limit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  AppState app{};
  Settings& settings = app.settings;
  settings.timeLimit = input.ConsumeIntegral<std::uint32_t>();
  SessionKeys& keys = settings.session;
  keys.leadCount = input.ConsumeIntegralInRange<std::int32_t>(0, kMaxLeadTimes);
  for (int i = 0; i < keys.leadCount; ++i) keys.leadTimes[i] = input.ConsumeIntegralInRange<std::uint32_t>(1, UINT32_MAX);
  keys.extendStep = input.ConsumeIntegral<std::uint32_t>();
  keys.endClock = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int32_t>(0, 86399) : kNoEndClock;
  keys.countMode = input.ConsumeBool() ? kCountClock : kCountTicks;
  app.elapsedSeconds = input.ConsumeIntegral<std::uint32_t>();
  ClockNow now{input.ConsumeIntegralInRange<std::uint64_t>(0, kLastReading),
               input.ConsumeIntegralInRange<std::uint64_t>(0, kLastReading)};

  StartSession(&app, now);
  if (keys.endClock != kNoEndClock) {
    FUZZ_CHECK(app.session.endLocal > now.local && app.session.endLocal - now.local <= kMsPerDay);
    FUZZ_CHECK(app.session.endLocal % kMsPerDay == static_cast<std::uint64_t>(keys.endClock) * 1000);
  } else {
    FUZZ_CHECK(app.session.endLocal == 0);
  }
  FUZZ_CHECK(app.session.countByClock == (keys.countMode == kCountClock ? 1 : 0));
  FUZZ_CHECK((app.session.leadsPending & ~LeadMask(keys.leadCount)) == 0);
  CheckSecondsLeft(app, now);

  // While neither the settings nor the clocks move the end away, each lead time warns once.
  bool endMoved = false;
  int warnings = 0;
  while (input.remaining_bytes() > 0) {
    const std::uint32_t countBefore = app.elapsedSeconds;
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: {  // a tick
        const std::uint64_t step = input.ConsumeIntegralInRange<std::uint64_t>(0, 5000);
        const bool jump = input.ConsumeBool();
        const std::uint64_t local = jump ? input.ConsumeIntegralInRange<std::uint64_t>(0, kLastReading)
                                         : (now.local + step <= kLastReading ? now.local + step : now.local);
        if (local < now.local) endMoved = true;
        now.local = local;
        if (now.unbiased + step <= kLastReading) now.unbiased += step;
        AdvanceCount(&app, now);
        if (app.session.countByClock == 0) {
          FUZZ_CHECK(app.elapsedSeconds == countBefore + 1u);
        } else {
          FUZZ_CHECK(app.elapsedSeconds >= countBefore);
        }
        break;
      }
      case 1: {  // the count set from outside (the version entry's restart)
        app.elapsedSeconds = input.ConsumeIntegral<std::uint32_t>();
        endMoved = true;
        break;
      }
      case 2: {  // the time-limit entry
        const std::uint32_t limitBefore = settings.timeLimit;
        const std::uint64_t endBefore = app.session.endLocal;
        const bool extended = ExtendSession(&app, now);
        FUZZ_CHECK(extended == (keys.extendStep != 0 && (limitBefore != 0 || endBefore != 0)));
        if (limitBefore != 0 && extended) {
          // From the later of the old limit and the count: a limit passed while the checks
          // waited gives the whole step.
          const std::uint32_t from = limitBefore > app.elapsedSeconds ? limitBefore : app.elapsedSeconds;
          const std::uint64_t sum = static_cast<std::uint64_t>(from) + keys.extendStep;
          FUZZ_CHECK(settings.timeLimit == (sum > UINT32_MAX ? UINT32_MAX : sum));
        } else {
          FUZZ_CHECK(settings.timeLimit == limitBefore);
        }
        if (endBefore != 0 && extended) {
          const std::uint64_t from = endBefore > now.local ? endBefore : now.local;
          FUZZ_CHECK(app.session.endLocal == from + static_cast<std::uint64_t>(keys.extendStep) * 1000);
        } else {
          FUZZ_CHECK(app.session.endLocal == endBefore);
        }
        endMoved = endMoved || extended;
        break;
      }
      default: {  // the tick's warning check
        const std::uint32_t pendingBefore = app.session.leadsPending;
        std::uint32_t left = 0;
        const bool due = WarningDue(&app, now, &left);
        FUZZ_CHECK((app.session.leadsPending & ~LeadMask(keys.leadCount)) == 0);
        if (due) {
          FUZZ_CHECK(left > 0);
          // A warning is for a lead time that was pending and has been reached.
          bool reached = false;
          for (int i = 0; i < keys.leadCount; ++i) {
            reached = reached || ((pendingBefore >> i & 1u) != 0 && keys.leadTimes[i] >= left);
          }
          FUZZ_CHECK(reached);
          ++warnings;
        }
        break;
      }
    }
    CheckSecondsLeft(app, now);
  }
  if (!endMoved) FUZZ_CHECK(warnings <= keys.leadCount);
  return 0;
}
