// The kept state of :継続:: its text, reading a damaged one, and whether a start continues it.
#include "script/session_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "script/session.h"

namespace {

// Clock instants here are in milliseconds, while counts, limits, gaps and lead times are in
// seconds; this converts hours for the former only.
constexpr std::uint64_t kHour = 3600000;
// A local midnight, in milliseconds since 1601.
constexpr std::uint64_t kMidnight = 154025ull * kMsPerDay;

// A valid state that the tests alter one field at a time: written at 15:00, heading for 21:00 the
// same day, with 1234 of 3600 seconds counted. The zero initialisation is needed, since a nonzero
// reserved byte makes the parser refuse the state.
SessionState Sample() {
  SessionState state{};
  std::memcpy(state.mark, kSessionStateMark, sizeof state.mark);
  std::strcpy(state.scriptPath, "C:\\表ソ能予\\子供.VTL");
  state.counted = 1234;
  state.timeLimit = 3600;
  state.endLocal = kMidnight + 21 * kHour;
  state.extensionsUsed = 2;
  state.writtenLocal = kMidnight + 15 * kHour;
  return state;
}

// The kept form is the struct's own bytes, so its size, field order and padding are part of the
// format that ParseSessionState accepts.
std::string BytesOf(const SessionState& state) {
  return std::string(reinterpret_cast<const char*>(&state), sizeof state);
}

// Starts from the empty key set so that resuming is the only supervision in play. The gap is in
// seconds and is given as 0 for the modes that do not use it.
SupervisionKeys Resume(std::int32_t mode, std::uint32_t gap) {
  SupervisionKeys keys = NoSupervisionKeys();
  keys.resumeMode = mode;
  keys.resumeGap = gap;
  return keys;
}

// CurrentSessionState gathers its fields from several parts of AppState and takes the time of
// writing from the clock it is given. Each field has its own value here, so two that were swapped
// would show.
TEST(SessionState, TheCurrentStateReadsBackAsWritten) {
  AppState app{};
  std::strcpy(app.currentScriptPath, "C:\\表ソ能予\\子供.VTL");
  app.elapsedSeconds = 1234;
  app.settings.timeLimit = 3600;
  app.session.endLocal = kMidnight + 21 * kHour;
  app.supervision.extensionsUsed = 2;
  const SessionState state = CurrentSessionState(app, ClockNow{kMidnight + 15 * kHour, 0});
  const std::string bytes = BytesOf(state);
  SessionState read{};
  ASSERT_TRUE(ParseSessionState(bytes.data(), bytes.size(), &read));
  EXPECT_STREQ(read.scriptPath, "C:\\表ソ能予\\子供.VTL");
  EXPECT_EQ(read.counted, 1234u);
  EXPECT_EQ(read.timeLimit, 3600u);
  EXPECT_EQ(read.endLocal, kMidnight + 21 * kHour);
  EXPECT_EQ(read.extensionsUsed, 2u);
  EXPECT_EQ(read.writtenLocal, kMidnight + 15 * kHour);
}

TEST(SessionState, ADamagedFileIsNotRead) {
  const std::string good = BytesOf(Sample());
  auto changed = [&](std::size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  // Filling the whole path array leaves no terminator, and reading it as a string would run on
  // into the fields behind it.
  std::string unterminated = good;
  std::memset(&unterminated[offsetof(SessionState, scriptPath)], 'a', kPathSize);
  // The length must match exactly, so one byte too few and one too many are both refused. The
  // other cases keep the right length and spoil the mark, the reserved bytes or the path.
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),
      good.substr(0, good.size() / 2),
      good + "x",
      changed(7, '2'),                                        // another layout
      changed(0, 'v'),
      changed(offsetof(SessionState, reserved), 1),
      changed(offsetof(SessionState, scriptPath), '\0'),      // no path
      unterminated,
      std::string(good.size(), '\0'),
  };
  for (const std::string& bytes : cases) {
    SessionState read = Sample();
    // 77 differs from the 1234 in the bytes, so a parser that filled its output before finding the
    // damage would be caught.
    read.counted = 77;
    EXPECT_FALSE(ParseSessionState(bytes.data(), bytes.size(), &read)) << bytes.size();
    EXPECT_EQ(read.counted, 77u) << "left as it was";
  }
}

// The gap's end is exclusive: with 7200 seconds, one millisecond under two hours continues and
// exactly two hours does not. Daily mode compares calendar days instead of elapsed time. A clock
// set back continues in both modes, so the subtraction of unsigned times must not wrap into a huge
// gap. Paths match over their full length, without regard to letter case.
TEST(SessionState, AStartContinuesTheSameScriptWithinThePeriod) {
  const SessionState state = Sample();  // written at 15:00
  const SupervisionKeys twoHours = Resume(kResumeGap, 7200);
  const SupervisionKeys daily = Resume(kResumeDaily, 0);
  struct Case {
    const char* name;
    const char* script;
    SupervisionKeys keys;
    std::uint64_t now;
    bool continues;
  } cases[] = {
      {"gap, a minute later", state.scriptPath, twoHours, state.writtenLocal + 60000, true},
      {"gap, just inside", state.scriptPath, twoHours, state.writtenLocal + 2 * kHour - 1, true},
      {"gap, at its end", state.scriptPath, twoHours, state.writtenLocal + 2 * kHour, false},
      {"gap, next week", state.scriptPath, twoHours, state.writtenLocal + 7 * kMsPerDay, false},
      {"letter case of the path", "c:\\表ソ能予\\子供.vtl", twoHours, state.writtenLocal + 1000, true},
      {"another script", "C:\\表ソ能予\\大人.VTL", twoHours, state.writtenLocal + 1000, false},
      {"a longer path", "C:\\表ソ能予\\子供.VTL2", twoHours, state.writtenLocal + 1000, false},
      {"no resume key", state.scriptPath, Resume(kResumeNone, 0), state.writtenLocal + 1000, false},
      {"daily, later that day", state.scriptPath, daily, kMidnight + 23 * kHour + 59 * 60000, true},
      {"daily, after midnight", state.scriptPath, daily, kMidnight + kMsPerDay, false},
      {"daily, the clock set back a day", state.scriptPath, daily, state.writtenLocal - kMsPerDay, true},
      {"gap, the clock set back", state.scriptPath, twoHours, state.writtenLocal - 5 * kHour, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateContinues(state, c.script, c.keys, ClockNow{c.now, 0}), c.continues) << c.name;
  }
}

// Written a minute before midnight and read two minutes after: the daily allowance starts anew
// at midnight, a gap of ten minutes does not.
TEST(SessionState, TheDailyAllowanceStartsAfreshAtLocalMidnight) {
  SessionState state = Sample();
  state.writtenLocal = kMidnight + kMsPerDay - 60000;
  // Three minutes have passed since the writing, 180 of the 600 seconds allowed, yet the day has
  // changed.
  const ClockNow afterMidnight{kMidnight + kMsPerDay + 120000, 0};
  EXPECT_FALSE(StateContinues(state, state.scriptPath, Resume(kResumeDaily, 0), afterMidnight));
  EXPECT_TRUE(StateContinues(state, state.scriptPath, Resume(kResumeGap, 600), afterMidnight));
}

// Limits, step and count are in seconds. The limit after resuming is the script's limit plus one
// step for each extension used, as in 3600 + 2 * 600 = 4800. The session has ended once the count
// reaches that limit: 4300 is past 3600 + 600 = 4200. A limit of 0 means none, and no count ends
// it.
struct ResumeCase {
  const char* name;
  std::uint32_t scriptLimit;
  std::uint32_t extendStep;
  std::uint32_t counted;
  std::uint32_t extensions;
  std::uint32_t limitAfter;
  bool ended;
};

TEST(SessionState, ResumingTakesTheCountAndTheExtendedLimit) {
  const ResumeCase cases[] = {
      {"half used", 3600, 600, 1800, 0, 3600, false},
      {"extended twice", 3600, 600, 4000, 2, 4800, false},
      {"used up", 3600, 600, 3600, 0, 3600, true},
      {"used up with its extension", 3600, 600, 4300, 1, 4200, true},
      {"no limit: only the count goes on", 0, 0, 5000, 0, 0, false},
  };
  for (const ResumeCase& c : cases) {
    AppState app{};
    app.settings.timeLimit = c.scriptLimit;
    app.settings.session = NoSessionKeys();
    app.settings.session.extendStep = c.extendStep;
    SessionState state = Sample();
    state.counted = c.counted;
    state.extensionsUsed = c.extensions;
    // Without a clock-time end, the count against the limit alone decides whether the session has
    // ended.
    state.endLocal = 0;
    EXPECT_EQ(ResumeSession(&app, state, ClockNow{state.writtenLocal + 1000, 50000}), c.ended) << c.name;
    EXPECT_EQ(app.elapsedSeconds, c.counted) << c.name;
    EXPECT_EQ(app.tally.countedBefore, c.counted) << c.name << ": the log's line counts only what this run adds";
    // Sample's own timeLimit stays 3600 in every case, so the last one, which ends with 0, shows
    // that the limit is rebuilt from the script's settings and not copied from the state.
    EXPECT_EQ(app.settings.timeLimit, c.limitAfter) << c.name;
    EXPECT_EQ(app.supervision.extensionsUsed, c.extensions) << c.name;
  }
}

// Each extension raises the limit in the settings and the number used together. Once the script's
// limit is read again, the number must return to 0 too, or a later resume would add two steps,
// 1200 seconds, that the running session no longer had.
TEST(SessionState, AnApplyLeavesNoExtensionToKeep) {
  AppState app{};
  app.settings.session = NoSessionKeys();
  app.settings.timeLimit = 3600;
  app.settings.session.extendStep = 600;
  ASSERT_TRUE(ExtendSession(&app, ClockNow{}));
  ASSERT_TRUE(ExtendSession(&app, ClockNow{}));
  EXPECT_EQ(CurrentSessionState(app, ClockNow{}).extensionsUsed, 2u);
  EXPECT_EQ(CurrentSessionState(app, ClockNow{}).timeLimit, 4800u);
  app.settings.timeLimit = 3600;  // the apply reads the script's limit again
  StartSession(&app, ClockNow{});
  EXPECT_EQ(CurrentSessionState(app, ClockNow{}).extensionsUsed, 0u);
}

// A clock-time end keeps the day it had: the restart after it has passed ends at once, where
// the script alone would have moved the end to the next day.
TEST(SessionState, AClockTimeEndThatPassedStaysPassed) {
  AppState app{};
  app.settings.session = NoSessionKeys();
  app.settings.session.endClock = 21 * 3600;
  app.settings.session.leadCount = 1;
  app.settings.session.leadTimes[0] = 300;
  const SessionState state = Sample();  // heading for 21:00 that day
  const ClockNow before{kMidnight + 20 * kHour, 0};
  // StartSession works out the end from the script first; ResumeSession then puts the kept end in
  // its place, so the order of the two calls matters.
  StartSession(&app, before);
  EXPECT_FALSE(ResumeSession(&app, state, before));
  EXPECT_EQ(app.session.endLocal, state.endLocal);
  EXPECT_EQ(app.session.leadsPending, 1u);  // five minutes before 21:00 is still to come
  const ClockNow after{kMidnight + 21 * kHour + 60000, 0};
  StartSession(&app, after);  // the script alone: 21:00 the next day
  // It is 21:01 and the kept end was 21:00 of the same day, so the result is true: the session is
  // already over.
  EXPECT_TRUE(ResumeSession(&app, state, after));
  EXPECT_EQ(app.session.endLocal, state.endLocal);
}

// A restart heads for a clock-time end only where the script still has one; the session's
// own end, where it had one, stays where it was.
TEST(SessionState, AClockTimeEndComesFromTheScriptAndStaysWhereTheSessionHadIt) {
  // The first kept end is 21:10, ten minutes past the script's, and must survive. With no kept
  // end, the one StartSession set at 21:00 stands. With no end in the script, the kept one is
  // dropped and becomes 0.
  const struct {
    const char* name;
    bool scriptEnds;             // the script has :定刻:21:00
    std::uint64_t stateEnd;      // the kept session's end, 0 none
    std::uint64_t endAfter;
  } cases[] = {
      {"both", true, kMidnight + 21 * kHour + 600000, kMidnight + 21 * kHour + 600000},  // extended
      {"the script's only", true, 0, kMidnight + 21 * kHour},
      {"the session's only", false, kMidnight + 21 * kHour, 0},
  };
  const ClockNow now{kMidnight + 20 * kHour, 0};
  for (const auto& c : cases) {
    AppState app{};
    app.settings.session = NoSessionKeys();
    if (c.scriptEnds) app.settings.session.endClock = 21 * 3600;
    StartSession(&app, now);
    SessionState state = Sample();
    state.endLocal = c.stateEnd;
    EXPECT_FALSE(ResumeSession(&app, state, now)) << c.name;
    EXPECT_EQ(app.session.endLocal, c.endAfter) << c.name;
  }
}

// A lead time the kept count has already passed is not shown after the restart.
TEST(SessionState, ALeadTimePassedBeforeTheRestartIsSkipped) {
  // With 3000 counted, 600 seconds are left and the notice at 300 is still ahead; with 3400, only
  // 200 are left and its moment has gone.
  const struct {
    std::uint32_t counted;
    std::uint32_t leadsPending;
  } cases[] = {{3000, 1}, {3400, 0}};  // 600 s or 200 s of the hour left; the lead time is 300 s
  for (const auto& c : cases) {
    AppState app{};
    app.settings.session = NoSessionKeys();
    app.settings.timeLimit = 3600;
    app.settings.session.leadCount = 1;
    app.settings.session.leadTimes[0] = 300;
    const ClockNow now{kMidnight + 16 * kHour, 0};
    // At this point nothing is counted and the full hour lies ahead, so ResumeSession has to judge
    // the lead times again by the kept count.
    StartSession(&app, now);
    SessionState state = Sample();
    state.counted = c.counted;
    state.endLocal = 0;
    EXPECT_FALSE(ResumeSession(&app, state, now)) << c.counted;
    EXPECT_EQ(app.session.leadsPending, c.leadsPending) << c.counted;
  }
}

}  // namespace
