// The tick seen from outside: the watched window and the report boxes.
#include <gtest/gtest.h>

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

// Closes the two matching windows one after the other: the program has to outlive the first close
// and end by itself, with exit code 0, after the second.
TEST(WatchedWindow, ProgramEndsWhenTheLastMatchingWindowCloses) {
  Process firstFixture(FixturePath(), "class=VtlWatched title=one");
  Process secondFixture(FixturePath(), "class=VtlWatched title=two");
  // Both windows must be up before the program starts; otherwise its first check could find one or
  // none.
  ASSERT_TRUE(WaitUntil([] { return TopLevelWindows("VtlWatched").size() == 2; }));
  TempFolder folder;
  const std::string script = folder.File("watch.VTL");
  WriteFileBytes(script, ScriptText({":監視:VtlWatched"}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：06"));  // the first check (tick 5) found one

  PostMessageA(TopLevelWindows("VtlWatched").front(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([] { return TopLevelWindows("VtlWatched").size() == 1; }));
  ASSERT_TRUE(WaitForCaption(timer, "  0：00：09"));  // the other one is watched now
  EXPECT_TRUE(program.Running());

  // The list is read afresh for each close, so this front() is the window the first close left.
  PostMessageA(TopLevelWindows("VtlWatched").front(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitExit(3000));
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_TRUE(firstFixture.WaitExit());
  EXPECT_TRUE(secondFixture.WaitExit());
}

TEST(Report, BoxBelowTheTimerWindowReadsTheElapsedTimeAndANewOneReplacesAnUnansweredOne) {
  TempFolder folder;
  const std::string script = folder.File("report.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,100", ":警告:3"}));
  Process program(ProgramPath(), script);
  HWND timer = WaitForTimerWindow(program.Id());
  ASSERT_NE(timer, nullptr);

  // Tick 3 falls into the grace after the load; the first report comes at 6.
  HWND first = WaitForOwnedBox(timer, 9000);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BoxText(first), "  0：00：06 経過。　　");
  EXPECT_EQ(WindowText(first), "　Vantorel");
  const RECT timerRect = WindowRect(timer);
  // Polled, since the box may be found before it has reached its place: left edges equal, box top
  // on the timer window's bottom edge.
  ASSERT_TRUE(WaitUntil([&] {
    RECT box = WindowRect(first);
    return box.left == timerRect.left && box.top == timerRect.bottom;
  }));
  SaveScreenshot("report-box");

  HWND second = nullptr;
  // Keeps waiting while there is no box, both boxes, or the first one alone; 6000 ms leaves room
  // for the next report, due three ticks after the first.
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::vector<HWND> boxes = OwnedBoxes(timer);
        second = boxes.size() == 1 && boxes[0] != first ? boxes[0] : nullptr;
        return second != nullptr;
      },
      6000));
  EXPECT_EQ(BoxText(second), "  0：00：09 経過。　　");
  EXPECT_FALSE(IsWindow(first) && IsWindowVisible(first));
  SaveScreenshot("report-box-replaced");

  PressOk(second);
  // Shorter than the three seconds between reports; a longer wait could run into the box due at
  // 0:00:12.
  EXPECT_TRUE(WaitUntil([&] { return OwnedBoxes(timer).empty() && !IsWindow(first); }, 2500));
  PostMessageA(timer, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitExit());
  EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
