// What the user needs stays in reach on the real program: boxes opened by a timer window at
// the bottom edge of the work area, and the pane opened in its corner, lie inside it.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/driver.h"
#include "resources/resource.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

constexpr DWORD kQuietMs = 1500;  // how long something that should not happen is given to happen

RECT PrimaryWorkArea() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " to " + std::to_string(rect.right) +
         "," + std::to_string(rect.bottom);
}

// The lowest and the rightmost place the position clamp lets the timer window have.
POINT BottomEdge() {
  return {300, PrimaryWorkArea().bottom - GetSystemMetrics(SM_CYCAPTION)};
}
POINT BottomRightCorner() {
  return {PrimaryWorkArea().right - 4 * GetSystemMetrics(SM_CYCAPTION), BottomEdge().y};
}

std::string PositionLine(POINT at) { return ":位置:" + std::to_string(at.x) + "," + std::to_string(at.y); }

// The box owned by the timer window, once it has been placed inside the work area.
HWND PlacedBox(HWND timer, const RECT& work, DWORD timeoutMs = kWaitMs) {
  HWND box = WaitForOwnedBox(timer, timeoutMs);
  if (box != nullptr) WaitUntil([&] { return Inside(WindowRect(box), work); });
  return box;
}

TEST(OnScreenE2e, AReportAndTheAboutBoxAtTheBottomEdgeOpenInsideTheWorkArea) {
  const RECT work = PrimaryWorkArea();
  struct Case {
    const char* name;
    POINT at;
  };
  const Case cases[] = {{"bottom-edge", BottomEdge()}, {"bottom-right-corner", BottomRightCorner()}};
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes(folder.File("low.VTL"), ScriptText({PositionLine(c.at), ":警告:6"}));
    Program program(folder.File("low.VTL"));
    ASSERT_NE(program.timer, nullptr) << c.name;
    ASSERT_TRUE(WaitForPosition(program.timer, c.at.x, c.at.y)) << c.name;

    HWND report = PlacedBox(program.timer, work, 15000);
    ASSERT_NE(report, nullptr) << c.name;
    EXPECT_TRUE(Inside(WindowRect(report), work)) << c.name << ": report at " << Describe(WindowRect(report));
    EXPECT_LE(WindowRect(report).bottom, c.at.y) << c.name << ": above the timer window, which it leaves free";
    SaveScreenshot(std::string("on-screen-report-") + c.name);
    PressOk(report);
    ASSERT_TRUE(WaitUntil([&] { return OwnedBoxes(program.timer).empty(); })) << c.name;

    ASSERT_TRUE(Choose(program.timer, Entry(IDM_VERSION))) << c.name;
    HWND about = PlacedBox(program.timer, work);
    ASSERT_NE(about, nullptr) << c.name;
    EXPECT_TRUE(Inside(WindowRect(about), work)) << c.name << ": About box at " << Describe(WindowRect(about));
    PressOk(about);
  }
}

TEST(OnScreenE2e, ThePaneOpenedInTheBottomRightCornerIsSeenAndTheWindowGoesBackWhenItCloses) {
  const RECT work = PrimaryWorkArea();
  const POINT corner = BottomRightCorner();
  TempFolder folder;
  const std::string script = folder.File("corner.VTL");
  WriteFileBytes(script, ScriptText({PositionLine(corner), "；隅に置いた窓"}));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  ASSERT_TRUE(WaitForPosition(program.timer, corner.x, corner.y));

  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Inside(WindowRect(program.timer), work)) << "pane at " << Describe(WindowRect(program.timer));
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_GT(client.bottom, 0);
  EXPECT_EQ(WindowText(editor), ScriptText({PositionLine(corner), "；隅に置いた窓"}))
      << "the position line keeps the user's position";

  ASSERT_TRUE(TypeAtEnd(editor, ';'));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_APPLY)));
  EXPECT_FALSE(WaitForPosition(program.timer, corner.x, corner.y, kQuietMs)) << "the apply put the pane out of sight";
  EXPECT_TRUE(Inside(WindowRect(program.timer), work));
  SaveScreenshot("on-screen-pane-in-the-corner");

  ASSERT_TRUE(Choose(program.timer, Entry(IDM_EDITOR)));
  EXPECT_TRUE(WaitForPosition(program.timer, corner.x, corner.y)) << "back at " << Describe(WindowRect(program.timer));
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script).rfind("Vantorel\r\n" + PositionLine(corner) + "\r\n", 0) == 0; }))
      << ReadFileBytes(script);
}

}  // namespace
}  // namespace e2e
