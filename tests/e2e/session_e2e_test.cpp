// The session keys and the keyboard's menu request on the real program: the warning notice,
// the tip over the caption, the extension through the time-limit entry, the end at a clock
// time, the count that follows the clock, and Shift+F10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {


TEST(SessionE2e, AWarningNoticeShowsBelowTheTimerTakesNoFocusAndCloses) {
  TempFolder folder;
  const std::string script = folder.File("warn.VTL");
  WriteFileBytes(script, ScriptText({":位置:120,80", ":時限:30", ":予告:24"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  MoveCursorAwayFrom(program.timer);
  std::vector<HWND> shown;
  ASSERT_TRUE(WaitUntil([&] { return !(shown = OwnedNotices(program.timer)).empty(); }));
  ASSERT_EQ(shown.size(), 1u);
  HWND notice = shown.front();
  EXPECT_EQ(CaptionSeconds(program.timer), 6);
  SaveScreenshot("end-notice");
  RECT rect = WindowRect(notice);
  RECT timer = WindowRect(program.timer);
  EXPECT_EQ(rect.left, 120);
  EXPECT_EQ(rect.top, timer.bottom);
  EXPECT_NE(GetForegroundWindow(), notice);
  EXPECT_TRUE(OwnedBoxes(program.timer).empty()) << "the notice is no box and leaves the count alone";
  // At 8 or later: the screenshot's wait for a settled screen may outlast a tick.
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) >= 8; }));
  ASSERT_TRUE(IsWindow(notice)) << "still shown, so that the click is what closes it";

  PostMessageA(notice, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));
  EXPECT_TRUE(program.process.Running());
}

// The lead time of 50 s falls at count 10, while the session is locked; the one of 40 s, at
// count 20, after it was unlocked.
TEST(SessionE2e, AWarningDueWhileTheSessionIsLockedIsPassedOver) {
  TempFolder folder;
  const std::string script = folder.File("locked.VTL");
  WriteFileBytes(script, ScriptText({":位置:120,80", ":時限:1:00", ":予告:50,40"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  PostMessageA(program.timer, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
  // A notice stays about 10 seconds: one shown at 10 is still there at 12.
  // Each wait is for a count that many seconds away, and the usual wait beyond it.
  ASSERT_TRUE(WaitUntil([&] { return !OwnedNotices(program.timer).empty() || CaptionSeconds(program.timer) >= 12; },
                        12000 + kWaitMs));
  EXPECT_TRUE(OwnedNotices(program.timer).empty()) << "a notice while locked, at " << CaptionSeconds(program.timer);
  PostMessageA(program.timer, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !OwnedNotices(program.timer).empty(); }, 20000 + kWaitMs));
  EXPECT_GE(CaptionSeconds(program.timer), 20);
}

TEST(SessionE2e, TheTipOverTheCaptionShowsTheTimesAndLeavesTheCaptionAlone) {
  TempFolder folder;
  const std::string script = folder.File("tip.VTL");
  WriteFileBytes(script, ScriptText({":位置:120,80", ":時限:1:00:00", ":警告:10:00"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：02"));
  MoveCursorOnto(program.timer);
  HWND tip = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (tip = VisibleTip(program.process.Id())) != nullptr; }));
  POINT pointer;
  GetCursorPos(&pointer);
  RECT rect = WindowRect(tip);
  EXPECT_GE(rect.top, pointer.y);
  EXPECT_LE(rect.top, pointer.y + 40);
  // Its text as the tooltip control holds it: four lines, the elapsed time kept up to date.
  const std::string first = WindowText(tip);
  EXPECT_EQ(first.rfind("経過 0:00:0", 0), 0u) << first;
  for (const char* line : {"\r\n残り 0:59:5", "\r\n終了 ", "\r\n次の報告 "}) {
    EXPECT_NE(first.find(line), std::string::npos) << line << " in " << first;
  }
  const int before = CaptionSeconds(program.timer);
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) >= before + 2; }));
  EXPECT_NE(VisibleTip(program.process.Id()), nullptr) << "the tip stays while the pointer rests";
  const std::string later = WindowText(tip);
  EXPECT_NE(later.substr(0, later.find('\r')), first.substr(0, first.find('\r'))) << "the elapsed time moves on";
  EXPECT_EQ(WindowText(program.timer).size(), 11u) << "the caption keeps its form";
  SaveScreenshot("time-tip");
  MoveCursorAwayFrom(program.timer);
  EXPECT_TRUE(WaitUntil([&] { return VisibleTip(program.process.Id()) == nullptr; }));
}

TEST(SessionE2e, TheTimeLimitEntryExtendsTheLimitByTheStep) {
  TempFolder folder;
  const std::string script = folder.File("extend.VTL");
  const std::string marker = folder.File("quit.txt");
  WriteFileBytes(script, ScriptText({":時限:8", ":延長:10", ":終了:", FixtureLine(marker)}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：01"));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_LIMIT_ITEM)));
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：10", 20000)) << "the old limit of 8 has been moved";
  EXPECT_FALSE(FileExists(marker));
  ASSERT_TRUE(program.process.WaitExit(30000));
  EXPECT_EQ(program.process.ExitCode(), 0u);
  EXPECT_TRUE(Appears(marker)) << "the extended end runs the quit section";
}

// A negative step would lift the limit altogether; it extends nothing.
TEST(SessionE2e, ANegativeStepLeavesTheLimitAsItWas) {
  TempFolder folder;
  const std::string script = folder.File("延長表.VTL");
  WriteFileBytes(script, ScriptText({":時限:12", ":延長:-10:00"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForCaption(program.timer, "  0：00：01"));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_LIMIT_ITEM)));
  const long chosenAt = CaptionSeconds(program.timer);
  std::vector<std::string> captions = CaptionsUntilGone(program.timer, 30000);
  ASSERT_TRUE(program.process.WaitExit()) << "the limit of 12 seconds went";
  ASSERT_FALSE(captions.empty());
  // At 12, or at the first tick after the menu closed should the count have passed it there.
  EXPECT_LE(CaptionSeconds(captions.back()), chosenAt > 11 ? chosenAt + 1 : 11);
}

// The pane open across the limit holds the end back; the entry chosen then extends from the
// count it has reached, so the whole step is left once the pane closes.
TEST(SessionE2e, ALimitPassedWhileThePaneWasOpenExtendsFromTheCount) {
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  WriteFileBytes(script, ScriptText({":位置:100,50", ":時限:6", ":延長:10"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_NE(OpenPane(program.timer), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) >= 12; }, 20000));
  const long before = CaptionSeconds(program.timer);
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_LIMIT_ITEM)));
  const long after = CaptionSeconds(program.timer);
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);  // the pane closes, the checks run
  std::vector<std::string> captions = CaptionsUntilGone(program.timer, 40000);
  ASSERT_TRUE(program.process.WaitExit());
  ASSERT_FALSE(captions.empty());
  // The tick that ends the program writes no caption: it ends one past the last one shown.
  const long end = CaptionSeconds(captions.back()) + 1;
  EXPECT_GE(end, before + 10) << "extended from the old limit of 6, not from the count";
  EXPECT_LE(end, after + 10);
}

// The start section blocks the thread past the end, so hardly any ticks are counted before the
// clock reaches it, 7 s after the script was written (later after a slow start).
TEST(SessionE2e, AClockTimeEndsTheProgramByTheRealClockThroughTheQuitSection) {
  TempFolder folder;
  std::string marker;
  ClockEndStart start = StartBeforeClockEnd(7, [&](const std::string& end, int ahead, int attempt) {
    const std::string script = folder.File("clock" + std::to_string(attempt) + ".VTL");
    marker = folder.File("quit" + std::to_string(attempt) + ".txt");
    WriteFileBytes(script, ScriptText({":定刻:" + end, ":起動:", HoldLines(ahead + 2), "", ":終了:", FixtureLine(marker)}));
    return script;
  });
  if (start.pastMidnight) GTEST_SKIP() << "the end would fall after midnight";
  ASSERT_NE(start.program, nullptr);
  Program& program = *start.program;
  ASSERT_NE(program.timer, nullptr);
  std::vector<std::string> captions = CaptionsUntilGone(program.timer, (start.ahead + 25) * 1000);
  ASSERT_TRUE(program.process.WaitExit());
  EXPECT_EQ(program.process.ExitCode(), 0u);
  EXPECT_TRUE(Appears(marker));
  ASSERT_FALSE(captions.empty());
  EXPECT_LT(captions.back(), "  0：00：07") << "the ticks lost in the wait did not hold the end back";
}

// The start section, run from the test entry after the grace, blocks the thread for 7 s: the
// count catches up with the clock, and the report multiples of 4 it passes over give one box.
TEST(SessionE2e, TheClockCountCatchesUpAndShowsAPassedReportOnce) {
  TempFolder folder;
  const std::string script = folder.File("count.VTL");
  WriteFileBytes(script, ScriptText({":計時:時計", ":警告:4", ":起動:", "/W7000", "", ":時限:1:00"}));
  Process process(ProgramPath(), script);
  HWND timer = nullptr;
  {
    ShiftDown shift;  // no start section at start: it runs from the test entry
    ASSERT_TRUE(shift.Held());
    timer = WaitForTimerWindow(process.Id());
  }
  ASSERT_NE(timer, nullptr);
  // The count began before the window showed; a slow start is not counted against it.
  const ULONGLONG started = GetTickCount64();
  // A late tick of a count on the clock passes a second over: no exact caption is waited for.
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(timer) >= 5; }));
  ASSERT_TRUE(Choose(timer, Entry(IDM_TEST_START)));
  HWND box = WaitForOwnedBox(timer, 20000);
  ASSERT_NE(box, nullptr);
  const std::string caption = WindowText(timer);  // at once, before the next tick moves it on
  const long count = CaptionSeconds(caption);
  const int wall = static_cast<int>((GetTickCount64() - started) / 1000);
  EXPECT_GE(count, 12) << "multiples 8 and 12 were passed in the blocked time";
  EXPECT_GE(count, wall - 2) << "the count follows the clock";
  const std::string text = BoxText(box);
  EXPECT_EQ(text.substr(0, 11), caption.substr(0, 11)) << text;
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(timer) >= 15; }));
  EXPECT_EQ(OwnedBoxes(timer), std::vector<HWND>{box}) << "one box for the passed multiples";
  PressOk(box);
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(process.WaitExit());
  EXPECT_EQ(process.ExitCode(), 0u);
}

struct KeyCase {
  const char* name;
  WORD key;
  bool withShift;
};

class KeyboardMenu : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyboardMenu, OpensThePopupMenuAtTheTimerWindow) {
  TempFolder folder;
  const std::string script = folder.File("keys.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,120"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  SetForegroundWindow(program.timer);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.timer; }));
  if (GetParam().withShift) {
    ShiftDown shift;
    ASSERT_TRUE(shift.Held());
    TapKey(GetParam().key);
  } else {
    TapKey(GetParam().key);
  }
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = VisibleMenu(program.process.Id())) != nullptr; }));
  RECT rect = WindowRect(menu);
  RECT timer = WindowRect(program.timer);
  EXPECT_EQ(rect.left, timer.left);
  EXPECT_EQ(rect.top, timer.bottom);
  // An Esc that comes while the key's own release is still on its way may be taken by that;
  // it is pressed again until the menu has closed.
  PressKeys(menu, {VK_ESCAPE});
  EXPECT_TRUE(WaitUntil([&] { return VisibleMenu(program.process.Id()) == nullptr; }));
  // The key's release does not open it again: two seconds on, no menu.
  const int closedAt = CaptionSeconds(program.timer);
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(program.timer) >= closedAt + 2; }));
  EXPECT_EQ(VisibleMenu(program.process.Id()), nullptr);
  EXPECT_TRUE(ReleaseModifiers());
}

INSTANTIATE_TEST_SUITE_P(SessionE2e, KeyboardMenu,
                         ::testing::Values(KeyCase{"ShiftF10", VK_F10, true}, KeyCase{"MenuKey", VK_APPS, false}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
