// A report that falls due while the program asks the user about their text leaves that box
// open: closed, it would answer as a cancel does. The report follows once it is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/driver.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

const std::string kReportEnd = " 経過。　　";

// The one report box of the timer window once it shows, with the seconds it reads; null when
// none came.
HWND WaitForReport(HWND timer, long* seconds) {
  HWND report = nullptr;
  WaitUntil([&] {
    for (HWND box : OwnedBoxes(timer)) {
      const std::string text = BoxText(box);
      if (text.size() > kReportEnd.size() && text.compare(text.size() - kReportEnd.size(), kReportEnd.size(), kReportEnd) == 0) {
        report = box;
        *seconds = CaptionSeconds(text);
      }
    }
    return report != nullptr;
  });
  return report;
}

// Waits until the count has passed the next multiple of interval at which a report is shown
// (the four ticks after the load show none), and checks that box is then still the timer
// window's only box.
void ExpectLeftOpenOverAReport(HWND timer, HWND box, long interval, long* due) {
  *due = (std::max(CaptionSeconds(WindowText(timer)), 4L) / interval + 1) * interval;
  ASSERT_TRUE(WaitUntil([&] { return CaptionSeconds(timer) > *due; }, 20000));
  EXPECT_TRUE(IsWindow(box) && IsWindowVisible(box)) << "the report closed the box as if cancelled";
  std::vector<HWND> boxes = OwnedBoxes(timer);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(!boxes.empty() && boxes.front() == box) << "a report box was opened over it";
}

// Once the box is answered, the report of a multiple of interval from due on shows; answers it.
void ExpectTheReportToFollow(HWND timer, long interval, long due) {
  long shown = 0;
  HWND report = WaitForReport(timer, &shown);
  ASSERT_NE(report, nullptr) << "the report follows the answer";
  EXPECT_EQ(shown % interval, 0);
  EXPECT_GE(shown, due);
  PressOk(report);
}

TEST(ReportWaitsE2e, TheExitQuestionStaysUntilAnsweredAndTheReportFollows) {
  TempFolder folder;
  const std::string script = folder.File("予定表.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,150", ":警告:5"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);  // reports wait while the pane is open
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(TypeAtEnd(editor, ';'));
  // Both before any tick: the first closes the pane, the second asks about the typed text.
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  PostMessageA(program.timer, WM_SYSCOMMAND, SC_CLOSE, 0);
  HWND question = WaitForOwnedBox(program.timer);
  ASSERT_NE(question, nullptr);
  ASSERT_NE(BoxText(question).find("有効にされていません"), std::string::npos) << BoxText(question);

  long due = 0;
  ExpectLeftOpenOverAReport(program.timer, question, 5, &due);
  SaveScreenshot("report-waits-for-the-exit-question");
  PressButton(question, IDCANCEL);
  ASSERT_NO_FATAL_FAILURE(ExpectTheReportToFollow(program.timer, 5, due));
  EXPECT_TRUE(WaitUntil([&] { return OwnedBoxes(program.timer).empty(); }));
  EXPECT_TRUE(program.process.Running()) << "cancel stays";
  EXPECT_EQ(WindowText(editor).back(), ';') << "with the typed text";
}

TEST(ReportWaitsE2e, TheNoticeOfKeptTextStaysUntilAnsweredAndTheReportFollows) {
  TempFolder folder;
  const std::string script = folder.File("能書き.VTL");
  WriteFileBytes(script, ScriptText({":位置:200,150", ":警告:3"}));
  WriteFileBytes(folder.File("能書き.unsaved.VTL"), ScriptText({"；前回の変更"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND notice = WaitForOwnedBox(program.timer);
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(BoxText(notice).find("能書き.unsaved.VTL"), std::string::npos) << BoxText(notice);

  long due = 0;
  ExpectLeftOpenOverAReport(program.timer, notice, 3, &due);
  PressOk(notice);
  ASSERT_NO_FATAL_FAILURE(ExpectTheReportToFollow(program.timer, 3, due));
}

}  // namespace
}  // namespace e2e
