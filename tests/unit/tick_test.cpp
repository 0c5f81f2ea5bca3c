#include "window/tick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/sim_desktop.h"
#include "tests/unit/support/sim_timer_window.h"
#include "resources/program_names.h"

namespace {

class TickTest : public ::testing::Test {
 protected:
  TickTest() : timer_(desk_.AddWindow(kProgramTitle, "  0：00：00")) {
    app_.mainWindow = timer_;
    Apply();  // as the load at start does
  }

  // What an apply does to the tick's state.
  void Apply() {
    app_.uiMode |= -20;
    app_.monitoredWindow = kNoWindow;
  }
  void Watch(const char* scriptLine) {
    script_ = scriptLine;
    app_.settings.monitorSpec = script_.c_str();
  }
  void TickOnce() { Tick(&app_, &desk_, &window_, timer_); }
  // Ticks until the timer window is gone; the number of the tick that destroyed it, or 0.
  std::uint32_t TicksUntilEnd(int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
      TickOnce();
      if (!desk_.Exists(timer_)) return app_.elapsedSeconds;
    }
    return 0;
  }

  sim::SimDesktop desk_;
  sim::SimTimerWindow window_{&desk_};
  AppState app_{};
  WindowHandle timer_;
  std::string script_;
};

struct LimitCase {
  std::uint32_t limit;
  std::uint32_t endingTick;
  const char* lastCaption;
};

class TimeLimit : public TickTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TimeLimit, EndsOnTheFirstCheckingTickAtOrPastTheLimitWithoutShowingIt) {
  app_.settings.timeLimit = GetParam().limit;
  EXPECT_EQ(TicksUntilEnd(30), GetParam().endingTick);
  ASSERT_FALSE(window_.captions.empty());
  EXPECT_EQ(window_.captions.back(), GetParam().lastCaption);
  EXPECT_EQ(window_.captions.size(), GetParam().endingTick - 1);  // the ending tick writes none
}

INSTANTIATE_TEST_SUITE_P(Tick, TimeLimit,
                         ::testing::Values(LimitCase{10, 10, "  0：00：09"},   // checks from tick 5 on
                                           LimitCase{3, 5, "  0：00：04"},     // the grace keeps tick 3 and 4
                                           LimitCase{1, 5, "  0：00：04"}));

TEST_F(TickTest, LimitAndReportOnTheSameTickEndWithoutABox) {
  app_.settings.timeLimit = 10;
  app_.settings.reportInterval = 5;
  EXPECT_EQ(TicksUntilEnd(30), 10u);
  ASSERT_EQ(desk_.Boxes().size(), 1u);
  EXPECT_EQ(desk_.Boxes()[0].text, "  0：00：05 経過。　　");
}

TEST_F(TickTest, ReportIsShownAskingForPlacement) {
  app_.settings.reportInterval = 6;
  for (int i = 0; i < 5; ++i) TickOnce();
  desk_.ClearCalls();
  TickOnce();

  const std::string timer = std::to_string(timer_);
  const std::string text = "\"  0：00：06 経過。　　\"";
  EXPECT_EQ(desk_.Trace({"GetLastActivePopup", "Sleep"}),
            (std::vector<std::string>{"PostMessageA(" + timer + ",0x8004,0,0)",
                                      "MessageBoxA(" + timer + "," + text + ",\"" + kProgramTitle + "\",0x40040)"}));
  EXPECT_EQ(window_.captions.back(), "  0：00：06");  // the caption keeps no suffix
}

// Another popup of the timer window (a dialog, the About box) is asked to close, and the box
// waits for it: the next tick that finds it gone shows the report.
TEST_F(TickTest, ReportFallingDueOverAnotherPopupClosesItAndFollowsOnceItHasGone) {
  app_.settings.reportInterval = 6;
  for (int i = 0; i < 5; ++i) TickOnce();
  WindowHandle dialog = desk_.AddPopup(timer_, "#32770", "dialog");
  desk_.ClearCalls();
  TickOnce();

  EXPECT_FALSE(desk_.Exists(dialog));
  const std::string timer = std::to_string(timer_);
  EXPECT_EQ(desk_.Trace({"GetLastActivePopup", "Sleep"}),
            (std::vector<std::string>{"PostMessageA(" + std::to_string(dialog) + ",0x10,0,0)"}));
  EXPECT_TRUE(desk_.Boxes().empty());

  TickOnce();
  ASSERT_EQ(desk_.Boxes().size(), 1u);
  EXPECT_EQ(desk_.Boxes()[0].text, "  0：00：06 経過。　　") << "the count it fell due at";
  EXPECT_EQ(app_.reportDue, 0u);
  TickOnce();
  EXPECT_EQ(desk_.Boxes().size(), 1u) << "shown once";
}

// The question about unapplied pane text and the notice of kept text are no popups to close:
// the report waits until the user has answered, and the first tick after that shows the
// newest report that fell due meanwhile.
struct AnswerBoxCase {
  int answeredAfterTick;
  std::string shown;
};

class ReportOverAnAnswerBox : public TickTest, public ::testing::WithParamInterface<AnswerBoxCase> {};

TEST_P(ReportOverAnAnswerBox, LeavesTheBoxOpenAndFollowsOnceItIsAnswered) {
  app_.settings.reportInterval = 6;
  for (int i = 0; i < 5; ++i) TickOnce();
  WindowHandle question = desk_.AddPopup(timer_, "#32770", "question");
  app_.answerBoxesOpen = 1;
  desk_.ClearCalls();
  while (app_.elapsedSeconds < static_cast<std::uint32_t>(GetParam().answeredAfterTick)) TickOnce();

  EXPECT_TRUE(desk_.Exists(question)) << "the box is left for the user";
  EXPECT_EQ(desk_.Trace({"GetLastActivePopup", "Sleep", "IsWindow"}), std::vector<std::string>{})
      << "nothing was asked to close";
  EXPECT_TRUE(desk_.Boxes().empty());

  desk_.DestroyWindow(question);  // answered
  app_.answerBoxesOpen = 0;
  TickOnce();
  ASSERT_EQ(desk_.Boxes().size(), 1u);
  EXPECT_EQ(desk_.Boxes()[0].text, GetParam().shown);
  EXPECT_EQ(app_.reportDue, 0u);
}

INSTANTIATE_TEST_SUITE_P(Tick, ReportOverAnAnswerBox,
                         ::testing::Values(AnswerBoxCase{8, "  0：00：06 経過。　　"},
                                           AnswerBoxCase{14, "  0：00：12 経過。　　"}));

// Ticks go on inside a report box (its message loop dispatches them). Reports that fall due
// there replace the box without opening one inside it: the tick that showed the box shows
// the newest report once the box has closed, unless a tick meanwhile ended the program.
struct UnansweredCase {
  std::uint32_t timeLimit;
  std::vector<std::string> boxes;
};

class UnansweredReport : public TickTest, public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(UnansweredReport, LaterReportsReplaceTheBoxWithoutNesting) {
  app_.settings.reportInterval = 3;
  app_.settings.timeLimit = GetParam().timeLimit;
  for (int i = 0; i < 5; ++i) TickOnce();
  std::size_t boxesInside = 0;
  desk_.PushBoxAnswer({2, [&] {
                         for (int i = 0; i < 6 && desk_.Exists(timer_); ++i) TickOnce();  // ticks 7 to 12
                         boxesInside = desk_.Boxes().size();
                       }});
  TickOnce();  // tick 6 shows the first box

  EXPECT_EQ(boxesInside, 1u) << "a box was opened inside the open one";
  std::vector<std::string> texts;
  for (const sim::Box& box : desk_.Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, GetParam().boxes);
  EXPECT_EQ(app_.reportBoxOpen, 0);
  EXPECT_EQ(app_.reportDue, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tick, UnansweredReport,
    ::testing::Values(UnansweredCase{0, {"  0：00：06 経過。　　", "  0：00：12 経過。　　"}},
                      // Tick 9's report is due when tick 10 ends the program: no box for it.
                      UnansweredCase{10, {"  0：00：06 経過。　　"}}));

TEST_F(TickTest, ReportsFallingIntoGraceOrOpenMenuAreSkipped) {
  app_.settings.reportInterval = 2;
  for (int i = 0; i < 7; ++i) {
    if (i == 5) app_.uiMode = kUiMenuOpen;  // the menu is open on tick 6
    if (i == 6) app_.uiMode = 0;
    TickOnce();
  }
  EXPECT_EQ(TicksUntilEnd(1), 0u);  // tick 8
  ASSERT_EQ(desk_.Boxes().size(), 1u);
  EXPECT_EQ(desk_.Boxes()[0].text, "  0：00：08 経過。　　");
  EXPECT_EQ(window_.captions.size(), 8u);  // the caption advances on every tick
}

TEST_F(TickTest, WatchedWindowIsSearchedAgainUntilNoMatchIsLeft) {
  WindowHandle first = desk_.AddWindow("Fixture", "one");
  WindowHandle second = desk_.AddWindow("Fixture", "two");
  Watch("Fixture\r\n:起動:\r\n");
  for (int i = 0; i < 5; ++i) TickOnce();
  EXPECT_EQ(app_.monitoredWindow, first);

  desk_.DestroyWindow(first);
  TickOnce();
  EXPECT_TRUE(desk_.Exists(timer_));
  EXPECT_EQ(app_.monitoredWindow, second);
  desk_.ClearCalls();
  TickOnce();
  EXPECT_TRUE(desk_.CallsNamed("FindWindowA").empty());  // a found window is only tested

  desk_.DestroyWindow(second);
  EXPECT_EQ(TicksUntilEnd(1), 8u);
  EXPECT_EQ(app_.monitoredWindow, kNoWindow);
}

struct WatchCase {
  const char* spec;
  const char* findArgs;
  bool ends;
};

class WatchSpec : public TickTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchSpec, FindsWholeTitlesAndClasses) {
  desk_.AddWindow("Notepad", "Untitled - Notepad - 2");
  desk_.AddWindow("Edit", "-memo");
  Watch(GetParam().spec);
  desk_.ClearCalls();
  EXPECT_EQ(TicksUntilEnd(5), GetParam().ends ? 5u : 0u);
  EXPECT_EQ(desk_.CallsNamed("FindWindowA"), std::vector<std::string>{GetParam().findArgs});
}

INSTANTIATE_TEST_SUITE_P(
    Tick, WatchSpec,
    ::testing::Values(WatchCase{",Untitled - Notepad\r\n", "null,\"Untitled - Notepad\"", true},
                      WatchCase{",Untitled - Notepad - 2", "null,\"Untitled - Notepad - 2\"", false},
                      WatchCase{"Edit,-memo", "\"Edit\",\"-memo\"", false},  // "-" negates nothing
                      WatchCase{"Edit,memo", "\"Edit\",\"memo\"", true},      // no substring search
                      WatchCase{",", "null,null", false},                     // any top-level window
                      WatchCase{"Missing", "\"Missing\",null", true}));

TEST_F(TickTest, BoundWindowEndsTheProgramOnlyWhileChecksRun) {
  WindowHandle bound = desk_.AddWindow("Other", "bound");
  app_.closeWithWindow = bound;
  for (int i = 0; i < 6; ++i) TickOnce();
  desk_.DestroyWindow(bound);
  app_.uiMode = kUiEditorOpen;
  EXPECT_EQ(TicksUntilEnd(3), 0u);
  app_.uiMode = 0;
  EXPECT_EQ(TicksUntilEnd(1), 10u);
}

// An open menu holds the end off only without a password; the pane (opened with the password)
// holds it off either way.
TEST_F(TickTest, WithAPasswordAnOpenMenuDoesNotHoldTheEndOff) {
  struct Case {
    const char* password;
    std::int32_t uiMode;
    std::uint32_t endingTick;
  } cases[] = {
      {"", kUiMenuOpen, 0},
      {"pbkdf2-sha256$1$00$00", kUiMenuOpen, 8},
      {"pbkdf2-sha256$1$00$00", kUiEditorOpen, 0},
      {"pbkdf2-sha256$1$00$00", kUiEditorOpen | kUiMenuOpen, 0},
  };
  for (const Case& c : cases) {
    sim::SimDesktop desk;
    sim::SimTimerWindow window{&desk};
    AppState app{};
    app.mainWindow = desk.AddWindow(kProgramTitle, "");
    app.settings.timeLimit = 8;
    std::strcpy(app.settings.supervision.password, c.password);
    for (int i = 0; i < 5; ++i) Tick(&app, &desk, &window, app.mainWindow);
    app.uiMode = c.uiMode;
    std::uint32_t ended = 0;
    for (int i = 0; i < 3 && ended == 0; ++i) {
      Tick(&app, &desk, &window, app.mainWindow);
      if (!desk.Exists(app.mainWindow)) ended = app.elapsedSeconds;
    }
    EXPECT_EQ(ended, c.endingTick) << c.password << " " << c.uiMode;
  }
}

TEST_F(TickTest, SecondApplyDuringTheCountdownLeavesOneTick) {
  app_.settings.timeLimit = 1;
  TickOnce();
  Apply();  // -16 | -20 is -4
  EXPECT_EQ(app_.uiMode, -4);
  EXPECT_EQ(TicksUntilEnd(5), 2u);
}

TEST_F(TickTest, ApplyBeforeTheFirstTickKeepsFiveTicks) {
  app_.settings.timeLimit = 1;
  Apply();
  EXPECT_EQ(TicksUntilEnd(9), 5u);
}

TEST_F(TickTest, EditorOpenWhenTheCountdownEndsKeepsChecksOff) {
  app_.settings.timeLimit = 1;
  app_.uiMode |= kUiEditorOpen;
  EXPECT_EQ(TicksUntilEnd(8), 0u);
  EXPECT_EQ(app_.uiMode, kUiEditorOpen);
  app_.uiMode = 0;
  EXPECT_EQ(TicksUntilEnd(1), 9u);
}

struct RaiseCase {
  Point32 cursor;
  bool raised;
};

class AvoidanceRaise : public TickTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(AvoidanceRaise, RaisesOnlyWithTheCursorOutside) {
  app_.settings.avoidState = kAvoidSunk;
  window_.cursor = GetParam().cursor;
  for (int i = 0; i < 4; ++i) TickOnce();
  EXPECT_TRUE(desk_.CallsNamed("SetWindowPos").empty());  // no checks during the grace
  TickOnce();
  const std::string timer = std::to_string(timer_);
  std::vector<std::string> expected;
  if (GetParam().raised) {
    expected = {timer + ",null,0,0,0,0,0x13", timer + ",HWND_TOPMOST,0,0,0,0,0x13"};
  }
  EXPECT_EQ(desk_.CallsNamed("SetWindowPos"), expected);
  EXPECT_EQ(app_.settings.avoidState, GetParam().raised ? kAvoidOn : kAvoidSunk);
}

// The rectangle is (100, 50) to (260, 77): left and top edges are inside.
INSTANTIATE_TEST_SUITE_P(Tick, AvoidanceRaise,
                         ::testing::Values(RaiseCase{{100, 50}, false}, RaiseCase{{259, 76}, false},
                                           RaiseCase{{260, 60}, true}, RaiseCase{{150, 77}, true},
                                           RaiseCase{{99, 60}, true}));

TEST_F(TickTest, FailedRaiseStaysSunkAndIsTriedAgain) {
  app_.settings.avoidState = kAvoidSunk;
  WindowHandle gone = desk_.AddWindow("X", "x");
  desk_.DestroyWindow(gone);
  for (int i = 0; i < 5; ++i) Tick(&app_, &desk_, &window_, gone);  // SetWindowPos answers 0
  EXPECT_EQ(app_.settings.avoidState, kAvoidSunk);
  EXPECT_EQ(desk_.CallsNamed("SetWindowPos").size(), 1u);  // the second call needs the first
  TickOnce();
  EXPECT_EQ(app_.settings.avoidState, kAvoidOn);
}

TEST(ReportSuffix, IsTheTwelveBytesOfElapsedAndTwoIdeographicSpaces) {
  const unsigned char expected[12] = {0x20, 0x8C, 0x6F, 0x89, 0xDF, 0x81, 0x42, 0x81, 0x40, 0x81, 0x40, 0x00};
  EXPECT_EQ(std::string(kReportSuffix, 12), std::string(reinterpret_cast<const char*>(expected), 12));
}

}  // namespace
