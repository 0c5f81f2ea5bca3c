#include "script/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "resources/program_names.h"
#include "script/session_text.h"
#include "script/settings.h"
#include "tests/unit/support/sim_desktop.h"
#include "tests/unit/support/sim_timer_window.h"
#include "window/tick.h"

namespace {

constexpr std::uint64_t kDay = 150000;  // some day after 1601, in days

// A local clock reading at a time of day on that day.
std::uint64_t Local(int hours, int minutes, int seconds) {
  return kDay * kMsPerDay + ((hours * 60u + minutes) * 60u + seconds) * 1000u;
}

// A notice: the count at which it was shown, and its text.
struct Shown {
  std::uint32_t count;
  std::string text;
  bool operator==(const Shown& other) const { return count == other.count && text == other.text; }
};

void PrintTo(const Shown& shown, std::ostream* out) { *out << "{" << shown.count << ", " << shown.text << "}"; }

// The tick on the simulated desktop with both clocks advancing a second per tick, unless the
// test moves them otherwise.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : timer_(desk_.AddWindow(kProgramTitle, "  0：00：00")) {
    app_.mainWindow = timer_;
    window_.clock = ClockNow{Local(12, 0, 0), 5000000};
  }

  // What ApplyScript does with a script's text, at the clock's present reading.
  void Apply(const std::string& keyLines) {
    script_ = "Vantorel\r\n" + keyLines;
    ReadScriptSettings(script_.c_str(), &app_.settings, app_.lineBuffer);
    StartSession(&app_, window_.clock);
    app_.uiMode |= -20;
  }
  void TickAfter(std::uint64_t localMs, std::uint64_t unbiasedMs) {
    window_.clock.local += localMs;
    window_.clock.unbiased += unbiasedMs;
    Tick(&app_, &desk_, &window_, timer_);
  }
  void TickOnce() { TickAfter(1000, 1000); }
  // Ticks until the timer window is gone or n ticks have passed; the count at the end.
  std::uint32_t Ticks(int n) {
    for (int i = 0; i < n && desk_.Exists(timer_); ++i) TickOnce();
    return app_.elapsedSeconds;
  }
  bool Ended() const { return !desk_.Exists(timer_); }
  // The count at which each notice of the next n ticks was shown, with its text; `before`
  // runs ahead of each tick with the count that tick reaches.
  std::vector<Shown> NoticesOver(int n, const std::function<void(std::uint32_t)>& before = {}) {
    std::vector<Shown> shown;
    for (int i = 0; i < n && desk_.Exists(timer_); ++i) {
      if (before) before(app_.elapsedSeconds + 1);
      std::size_t seen = window_.notices.size();
      TickOnce();
      if (window_.notices.size() > seen) shown.push_back({app_.elapsedSeconds, window_.notices.back()});
    }
    return shown;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const sim::Box& box : desk_.Boxes()) texts.push_back(box.text);
    return texts;
  }

  sim::SimDesktop desk_;
  sim::SimTimerWindow window_{&desk_};
  AppState app_{};
  WindowHandle timer_;
  std::string script_;
};


// At 12:00:00 a limit of 20 s ends at 12:00:20.
TEST_F(SessionTest, EachLeadTimeWarnsOnceWhenTheEndComesThatClose) {
  Apply(":時限:20\r\n:予告:12,5,0:30\r\n");  // 30 s is beyond the limit: skipped
  desk_.ClearCalls();
  EXPECT_EQ(NoticesOver(30), (std::vector<Shown>{{8, "あと 12 秒で終了します（12:00:20 終了予定）"},
                                                 {15, "あと 5 秒で終了します（12:00:20 終了予定）"}}));
  EXPECT_TRUE(Ended());
  EXPECT_EQ(app_.elapsedSeconds, 20u);
  const std::string timer = std::to_string(timer_);
  EXPECT_EQ(desk_.Trace({"DestroyWindow"}),
            (std::vector<std::string>{"FlashWindowEx(" + timer + ")", "MessageBeep(0x30)", "ShowNotice(" + timer + ")",
                                      "FlashWindowEx(" + timer + ")", "MessageBeep(0x30)",
                                      "ShowNotice(" + timer + ")"}));
  EXPECT_TRUE(desk_.Boxes().empty()) << "a notice is no box";
}

TEST_F(SessionTest, LeadTimesAlreadyPassedAtTheApplyAreSkipped) {
  app_.elapsedSeconds = 590;
  Apply(":時限:10:00\r\n:予告:5:00,10,5\r\n");  // 10 s left: 5:00 has passed, 10 s is now
  EXPECT_EQ(NoticesOver(15), (std::vector<Shown>{{595, "あと 5 秒で終了します（12:00:10 終了予定）"}}));
  EXPECT_TRUE(Ended());
}

struct PausedCase {
  const char* name;
  std::int32_t pausedMode;       // uiMode from count 9 to count 12
  std::vector<Shown> notices;
};

class PausedChecks : public SessionTest, public ::testing::WithParamInterface<PausedCase> {};

// The lead time of 10 s is reached at count 10, while the checks are off.
TEST_P(PausedChecks, AWarningDueMeanwhileIsShownOnTheFirstCheckingTick) {
  Apply(":時限:20\r\n:予告:10\r\n");
  const std::int32_t paused = GetParam().pausedMode;
  std::vector<Shown> shown = NoticesOver(30, [&](std::uint32_t count) {
    if (count == 9) app_.uiMode = paused;
    if (count == 13) app_.uiMode = 0;
  });
  EXPECT_EQ(shown, GetParam().notices);
  EXPECT_TRUE(Ended());
}

INSTANTIATE_TEST_SUITE_P(
    Session, PausedChecks,
    ::testing::Values(PausedCase{"menu", kUiMenuOpen, {{13, "あと 7 秒で終了します（12:00:20 終了予定）"}}},
                      PausedCase{"editor", kUiEditorOpen, {{13, "あと 7 秒で終了します（12:00:20 終了予定）"}}},
                      PausedCase{"grace", -20, {{13, "あと 7 秒で終了します（12:00:20 終了予定）"}}}),
    [](const ::testing::TestParamInfo<PausedCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AnEndPassedWhileTheChecksWereOffEndsWithoutAWarning) {
  Apply(":時限:10\r\n:予告:3\r\n");
  std::vector<Shown> shown = NoticesOver(30, [&](std::uint32_t count) {
    if (count == 6) app_.uiMode = kUiEditorOpen;
    if (count == 12) app_.uiMode = 0;
  });
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(Ended());
  EXPECT_EQ(app_.elapsedSeconds, 12u);
}

TEST_F(SessionTest, ExtendingMovesTheEndAndWarnsAgainBeforeTheNewEnd) {
  Apply(":時限:20\r\n:予告:10\r\n:延長:30\r\n");
  EXPECT_EQ(NoticesOver(12).size(), 1u);  // at count 10
  ASSERT_TRUE(ExtendSession(&app_, window_.clock));
  EXPECT_EQ(app_.settings.timeLimit, 50u);
  EXPECT_EQ(LimitEntrySeconds(app_, window_.clock), 50u);
  EXPECT_EQ(NoticesOver(60), (std::vector<Shown>{{40, "あと 10 秒で終了します（12:00:50 終了予定）"}}));
  EXPECT_EQ(app_.elapsedSeconds, 50u);
  EXPECT_TRUE(Ended());
}

struct ExtendCase {
  const char* keys;
  std::uint32_t count;  // where the count stands when the entry is chosen
  bool extended;
  std::uint32_t limitAfter;
  std::uint64_t endAfter;  // local reading of the clock-time end, 0 none
};

class Extend : public SessionTest, public ::testing::WithParamInterface<ExtendCase> {};

TEST_P(Extend, AddsTheStepToALimitOrAClockEndOnly) {
  Apply(GetParam().keys);
  app_.elapsedSeconds = GetParam().count;
  EXPECT_EQ(ExtendSession(&app_, window_.clock), GetParam().extended);
  EXPECT_EQ(app_.settings.timeLimit, GetParam().limitAfter);
  EXPECT_EQ(app_.session.endLocal, GetParam().endAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Session, Extend,
    ::testing::Values(ExtendCase{":時限:1:00\r\n", 0, false, 60, 0},                      // no step
                      ExtendCase{":延長:10:00\r\n", 0, false, 0, 0},                      // no limit stays none
                      ExtendCase{":時限:1:00\r\n:延長:10:00\r\n", 0, true, 660, 0},
                      ExtendCase{":時限:1:00\r\n:延長:10:00\r\n", 59, true, 660, 0},
                      ExtendCase{":時限:1:00\r\n:延長:10:00\r\n", 90, true, 690, 0},  // passed in a pause
                      ExtendCase{":定刻:12:30\r\n:延長:10:00\r\n", 0, true, 0, Local(12, 40, 0)},
                      ExtendCase{":時限:5\r\n:定刻:12:30\r\n:延長:1:00\r\n", 0, true, 65, Local(12, 31, 0)},
                      ExtendCase{":時限:4294967290\r\n:延長:100\r\n", 0, true, 0xFFFFFFFFu, 0},
                      // A step that is not positive extends nothing.
                      ExtendCase{":時限:1:00\r\n:延長:-10:00\r\n", 0, false, 60, 0},
                      ExtendCase{":時限:1:00\r\n:延長:-1\r\n", 90, false, 60, 0},
                      ExtendCase{":定刻:12:30\r\n:延長:-10:00\r\n", 0, false, 0, Local(12, 30, 0)},
                      ExtendCase{":時限:1:00\r\n:延長:0:00\r\n", 0, false, 60, 0}));

struct PassedEndCase {
  const char* name;
  const char* keys;
  std::uint32_t entryAfter;  // the time-limit entry's seconds after the extension
};

class PassedWhileThePaneWasOpen : public SessionTest, public ::testing::WithParamInterface<PassedEndCase> {};

// The pane open across the end holds it back; the entry chosen then gives the whole step from
// there, and the program ends that much later once the pane has closed.
TEST_P(PassedWhileThePaneWasOpen, TheExtensionCountsFromWhenItIsChosen) {
  Apply(GetParam().keys);
  app_.uiMode |= kUiEditorOpen;
  EXPECT_EQ(Ticks(15), 15u);
  ASSERT_FALSE(Ended());
  ASSERT_TRUE(ExtendSession(&app_, window_.clock));
  EXPECT_EQ(LimitEntrySeconds(app_, window_.clock), GetParam().entryAfter);
  app_.uiMode &= ~kUiEditorOpen;
  EXPECT_EQ(Ticks(40), 35u);
  EXPECT_TRUE(Ended());
}

INSTANTIATE_TEST_SUITE_P(
    Session, PassedWhileThePaneWasOpen,
    ::testing::Values(PassedEndCase{"limit", ":時限:10\r\n:延長:20\r\n", 35},
                      PassedEndCase{"clockTime", ":定刻:12:00:10\r\n:延長:20\r\n", 20}),
    [](const ::testing::TestParamInfo<PassedEndCase>& info) { return std::string(info.param.name); });

struct ClockEndCase {
  const char* keys;
  std::int64_t jumpMs;       // the local clock is set this far at count 6
  std::uint32_t endCount;    // the count at which the program ends, 0 not within 40 ticks
};

class ClockEnd : public SessionTest, public ::testing::WithParamInterface<ClockEndCase> {};

// Applied at 12:00:00; each tick moves both clocks by a second, apart from the jump.
TEST_P(ClockEnd, EndsWhenTheLocalClockReachesTheTimeWhateverTheCount) {
  Apply(GetParam().keys);
  bool jumped = false;
  for (int i = 0; i < 40 && !Ended(); ++i) {
    if (app_.elapsedSeconds == 5 && !jumped) {
      window_.clock.local += static_cast<std::uint64_t>(GetParam().jumpMs);
      jumped = true;
    }
    TickOnce();
  }
  EXPECT_EQ(Ended() ? app_.elapsedSeconds : 0u, GetParam().endCount);
  EXPECT_TRUE(desk_.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Session, ClockEnd,
    ::testing::Values(ClockEndCase{":定刻:12:00:20\r\n", 0, 20},
                      ClockEndCase{":定刻: 12:00:20 \r\n", 0, 20},
                      ClockEndCase{":定刻:12:00:20\r\n", 60000, 6},     // the clock set forward past it
                      ClockEndCase{":定刻:12:00:20\r\n", -30000, 0},    // set back: later by as much
                      ClockEndCase{":定刻:12:00:20\r\n", 14000, 6},     // ticks lost while blocked
                      ClockEndCase{":定刻:12:00\r\n", 0, 0},            // passed today: tomorrow
                      ClockEndCase{":定刻:12:00:20\r\n:時限:10\r\n", 0, 10},  // the earlier end wins
                      ClockEndCase{":定刻:12:00:08\r\n:時限:30\r\n", 0, 8},
                      ClockEndCase{":定刻:24:00\r\n", 0, 0}));           // no time of day: no end

TEST_F(SessionTest, ClockEndCountsTheWarningsBackAndShowsTheTimeLeftInTheEntry) {
  Apply(":定刻:12:10\r\n:予告:5:00\r\n");
  app_.uiMode = 0;  // the grace is over
  EXPECT_EQ(LimitEntrySeconds(app_, window_.clock), 600u);
  window_.clock.local += 299 * 1000;  // the thread was blocked
  EXPECT_EQ(NoticesOver(2), (std::vector<Shown>{{1, "あと 5 分で終了します（12:10 終了予定）"}}));
  EXPECT_EQ(LimitEntrySeconds(app_, window_.clock), 299u);
}

// With the clock count a tick that comes late counts all the seconds since the last one.
TEST_F(SessionTest, ClockCountCatchesUpAndShowsAJumpedReportOnce) {
  Apply(":計時:時計\r\n:警告:4\r\n:時限:1:00\r\n");
  for (int i = 0; i < 5; ++i) TickOnce();
  EXPECT_EQ(app_.elapsedSeconds, 5u);
  TickAfter(9400, 9400);  // a section blocked the thread; counts 8 and 12 are passed over
  EXPECT_EQ(app_.elapsedSeconds, 14u);
  EXPECT_EQ(window_.captions.back(), "  0：00：14");
  TickAfter(600, 600);    // a tick soon after the late one
  EXPECT_EQ(app_.elapsedSeconds, 15u);
  TickOnce();
  // Count 4 fell into the grace after the apply.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"  0：00：14 経過。　　", "  0：00：16 経過。　　"}));
  TickAfter(50000, 50000);
  EXPECT_TRUE(Ended()) << "the limit holds on the count the clock gave";
}

TEST_F(SessionTest, ClockCountRestartedByTheVersionEntryShowsOneSecondNext) {
  Apply(":計時:時計\r\n");
  for (int i = 0; i < 7; ++i) TickOnce();
  app_.elapsedSeconds = 0;  // the version entry with Shift held
  TickAfter(300, 300);
  EXPECT_EQ(window_.captions.back(), "  0：00：01");
  TickOnce();
  TickOnce();
  EXPECT_EQ(app_.elapsedSeconds, 3u);
  TickAfter(3000, 3000);
  EXPECT_EQ(app_.elapsedSeconds, 6u);
}

// Timer messages come a little early or late; each still counts as one second.
TEST_F(SessionTest, ClockCountTakesATickALittleEarlyOrLateAsOneSecond) {
  Apply(":計時:時計\r\n");
  std::uint32_t expected = 0;
  for (std::uint64_t ms : {985u, 1015u, 985u, 990u, 1025u, 1000u}) {
    TickAfter(ms, ms);
    EXPECT_EQ(app_.elapsedSeconds, ++expected) << "a tick after " << ms << " ms";
  }
  EXPECT_EQ(window_.captions.back(), "  0：00：06");
}

TEST_F(SessionTest, TickCountDropsTheTimeAThreadWasBlocked) {
  Apply(":警告:4\r\n");
  for (int i = 0; i < 5; ++i) TickOnce();
  TickAfter(9400, 9400);
  EXPECT_EQ(app_.elapsedSeconds, 6u);
  EXPECT_EQ(window_.clockReads, 0) << "a script without the session keys reads no clock";
}

TEST_F(SessionTest, ApplyingAgainKeepsTheClockCountsBase) {
  Apply(":計時:時計\r\n");
  for (int i = 0; i < 6; ++i) TickOnce();
  window_.clock.unbiased += 500;
  Apply(":計時:時計\r\n:時限:1:00\r\n");
  TickAfter(500, 500);
  EXPECT_EQ(app_.elapsedSeconds, 7u);
  Apply(":時限:1:00\r\n");  // back to counting ticks
  TickAfter(5000, 5000);
  EXPECT_EQ(app_.elapsedSeconds, 8u);
}

struct TipCase {
  const char* keys;
  std::uint32_t elapsed;
  const char* tip;
  std::uint64_t clockMs = 0;  // how far past 12:00:00 the clock reads
};

class TimeTip : public SessionTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TimeTip, ShowsElapsedLeftEndAndNextReport) {
  app_.elapsedSeconds = GetParam().elapsed;
  window_.clock.local += GetParam().clockMs;
  Apply(GetParam().keys);
  char tip[kPathSize];
  FormatTimeTip(tip, sizeof tip, app_, window_.clock);
  EXPECT_STREQ(tip, GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(
    Session, TimeTip,
    ::testing::Values(TipCase{"", 65, "経過 0:01:05\r\n終了 時限無し"},
                      TipCase{":時限:1:00:00\r\n:警告:10:00\r\n", 605,
                              "経過 0:10:05\r\n残り 0:49:55\r\n終了 12:49:55\r\n次の報告 12:09:55"},
                      TipCase{":定刻:15:30\r\n", 0, "経過 0:00:00\r\n残り 3:30:00\r\n終了 15:30:00"},
                      TipCase{":定刻:11:00\r\n", 0, "経過 0:00:00\r\n残り 23:00:00\r\n終了 11:00:00"},
                      // A clock between two seconds: the part of a second left counts as one.
                      TipCase{":定刻:15:30\r\n", 0, "経過 0:00:00\r\n残り 3:30:00\r\n終了 15:30:00", 600},
                      // The limit passed while the pane held the end back.
                      TipCase{":時限:10:00\r\n", 605, "経過 0:10:05\r\n残り 0:00:00\r\n終了 12:00:00"}));

// Sleep: the local clock runs on, the unbiased clock and the ticks stand still.
struct SleepCase {
  const char* name;
  const char* keys;
  std::int32_t uiModeAtResume;
  bool endedAtResume;
  std::uint32_t countAfterResumeTick;
  std::vector<std::string> notices;
};

class SleepAndResume : public SessionTest, public ::testing::WithParamInterface<SleepCase> {};

// Asleep from 12:00:05 (count 5) to 12:10:05.
TEST_P(SleepAndResume, CountsStandStillAndAnEndPassedMeanwhileEndsAtOnceWithoutAWarning) {
  const SleepCase& c = GetParam();
  Apply(c.keys);
  app_.uiMode = 0;
  for (int i = 0; i < 5; ++i) TickOnce();
  window_.clock.local += 600 * 1000;
  app_.uiMode = c.uiModeAtResume;
  Resume(&app_, &desk_, &window_, timer_);
  EXPECT_EQ(Ended(), c.endedAtResume) << c.name;
  EXPECT_EQ(app_.elapsedSeconds, 5u) << c.name;
  if (c.endedAtResume) {
    EXPECT_STREQ(app_.endReason, "end clock time") << c.name;
  }
  app_.uiMode = 0;
  if (!Ended()) TickOnce();
  EXPECT_EQ(app_.elapsedSeconds, c.countAfterResumeTick) << c.name;
  for (int i = 0; i < 400 && !Ended(); ++i) TickOnce();
  EXPECT_EQ(window_.notices, c.notices) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Session, SleepAndResume,
    ::testing::Values(
        SleepCase{"ticks", ":時限:1:00\r\n:予告:30\r\n", 0, false, 6, {"あと 30 秒で終了します（12:11 終了予定）"}},
        SleepCase{"clockCount", ":計時:時計\r\n:時限:1:00\r\n:予告:30\r\n", 0, false, 6,
                  {"あと 30 秒で終了します（12:11 終了予定）"}},
        SleepCase{"endPassed", ":定刻:12:05\r\n:予告:2:00,30\r\n", 0, true, 5, {}},
        SleepCase{"endPassedPaneOpen", ":定刻:12:05\r\n:予告:2:00,30\r\n", kUiEditorOpen, false, 6, {}},
        SleepCase{"endAhead", ":定刻:12:12\r\n:予告:5:00,30\r\n", 0, false, 6,
                  {"あと 1 分 54 秒で終了します（12:12 終了予定）", "あと 30 秒で終了します（12:12 終了予定）"}}),
    [](const ::testing::TestParamInfo<SleepCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AResumeWithoutSessionKeysReadsNoClockAndChangesNothing) {
  Apply(":時限:20\r\n");
  Resume(&app_, &desk_, &window_, timer_);
  EXPECT_EQ(window_.clockReads, 0);
  EXPECT_FALSE(Ended());
}

struct ClockChangeCase {
  const char* name;
  const char* keys;
  std::int64_t jumpSeconds;           // the clock set forward (or back) at 12:00:00
  bool timeZone;                      // the jump is a new time zone's, not a clock set
  std::int64_t expectedLeftSeconds;   // -1: the end has been passed
};

class ClockChange : public SessionTest, public ::testing::WithParamInterface<ClockChangeCase> {};

TEST_P(ClockChange, MovesTheClockTimeEndToTheNewLocalTime) {
  const ClockChangeCase& c = GetParam();
  Apply(c.keys);
  app_.session.offsetMinutes = 9 * 60;  // nine hours east of UTC, as the apply noted it
  app_.uiMode = 0;
  if (app_.settings.session.extendStep != 0) {
    ASSERT_TRUE(ExtendSession(&app_, window_.clock));
  }
  const std::int64_t jumped = static_cast<std::int64_t>(window_.clock.local) + c.jumpSeconds * 1000;
  window_.clock.local = static_cast<std::uint64_t>(jumped);
  const std::int32_t offset = app_.session.offsetMinutes + (c.timeZone ? static_cast<std::int32_t>(c.jumpSeconds / 60) : 0);
  ClockChanged(&app_, window_.clock, offset);
  std::uint32_t left = 0;
  ASSERT_TRUE(SecondsLeft(app_, window_.clock, &left)) << c.name;
  if (c.expectedLeftSeconds < 0) {
    EXPECT_EQ(left, 0u) << c.name;
    TickOnce();
    EXPECT_TRUE(Ended()) << c.name << ": the next check ends it";
    EXPECT_STREQ(app_.endReason, "end clock time");
  } else {
    EXPECT_EQ(left, static_cast<std::uint32_t>(c.expectedLeftSeconds)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Session, ClockChange,
    ::testing::Values(ClockChangeCase{"forwardAnHour", ":定刻:15:00\r\n", 3600, false, 2 * 3600},
                      ClockChangeCase{"backAnHour", ":定刻:15:00\r\n", -3600, false, 4 * 3600},
                      ClockChangeCase{"backADay", ":定刻:15:00\r\n", -86400, false, 3 * 3600},
                      ClockChangeCase{"forwardPastTheEnd", ":定刻:12:30\r\n", 3600, false, -1},
                      ClockChangeCase{"tomorrowsEndBackADay", ":定刻:11:00\r\n", -86400, false, 23 * 3600},
                      ClockChangeCase{"extensionKept", ":定刻:15:00\r\n:延長:10:00\r\n", -86400, false, 3 * 3600 + 600},
                      ClockChangeCase{"timeZoneWestOverMidnight", ":定刻:1:00\r\n", -13 * 3600, true, 2 * 3600},
                      // With a password (any value holds one) a new time zone gives no time and takes none: the
                      // end keeps its moment.
                      ClockChangeCase{"guardedTimeZoneWest", ":定刻:15:00\r\n:暗証:x\r\n", -3 * 3600, true, 3 * 3600},
                      ClockChangeCase{"guardedTimeZoneWestOverMidnight", ":定刻:15:00\r\n:暗証:x\r\n", -21 * 3600, true,
                                      3 * 3600},
                      ClockChangeCase{"guardedTimeZoneEastPastTheEndTime", ":定刻:12:30\r\n:暗証:x\r\n", 3600, true,
                                      30 * 60},
                      ClockChangeCase{"guardedClockSetBack", ":定刻:15:00\r\n:暗証:x\r\n", -3600, false, 4 * 3600}),
    [](const ::testing::TestParamInfo<ClockChangeCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, WhileLockedTheCountsGoOnNoWarningShowsAndTheEndStillEnds) {
  Apply(":時限:20\r\n:予告:10,3\r\n");
  app_.uiMode = 0;
  desk_.ClearCalls();
  const std::vector<Shown> shown = NoticesOver(30, [&](std::uint32_t count) {
    if (count == 5) app_.session.locked = 1;
    if (count == 15) app_.session.locked = 0;
  });
  EXPECT_EQ(shown, (std::vector<Shown>{{17, "あと 3 秒で終了します（12:00:20 終了予定）"}}))
      << "the warning due while locked is passed over";
  const std::vector<std::string> calls = desk_.Trace();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "FlashWindowEx(" + std::to_string(timer_) + ")"), 1)
      << "no flash while locked";
  EXPECT_TRUE(Ended());
  EXPECT_EQ(app_.elapsedSeconds, 20u);
}

struct NoticeCase {
  std::uint32_t left;
  const char* text;
};

TEST(NoticeText, SaysTheTimeLeftAndTheEndsClockTime) {
  const NoticeCase cases[] = {{300, "あと 5 分で終了します（12:05 終了予定）"},
                              {45, "あと 45 秒で終了します（12:00:45 終了予定）"},
                              {287, "あと 4 分 47 秒で終了します（12:04:47 終了予定）"},
                              {12 * 3600, "あと 12 時間で終了します（0:00 終了予定）"},
                              {7190, "あと 1 時間 59 分 50 秒で終了します（13:59:50 終了予定）"},
                              {3605, "あと 1 時間 5 秒で終了します（13:00:05 終了予定）"},
                              {3600 + 600, "あと 1 時間 10 分で終了します（13:10 終了予定）"},
                              {3599, "あと 59 分 59 秒で終了します（12:59:59 終了予定）"},
                              {0, "あと 0 秒で終了します（12:00 終了予定）"}};
  for (const NoticeCase& c : cases) {
    char text[kPathSize];
    FormatNoticeText(text, sizeof text, c.left, ClockNow{Local(12, 0, 0), 0});
    EXPECT_STREQ(text, c.text) << c.left;
  }
  char small[16];
  EXPECT_EQ(FormatNoticeText(small, sizeof small, 300, ClockNow{Local(12, 0, 0), 0}), 15);
  EXPECT_EQ(std::string(small).size(), 15u) << "a short buffer is cut, not overrun";
}

}  // namespace
