// What the user needs stays in reach on the real program: boxes opened by a timer window at
// the bottom edge of the work area, and the pane opened in its corner, lie inside it; a screen
// made smaller while the timer counts keeps the timer window on it.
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

// The screen at a smaller resolution for its lifetime, as a user or a projector sets it.
class SmallerScreen {
 public:
  SmallerScreen(DWORD width, DWORD height) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    set_ = ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
  }
  ~SmallerScreen() {
    if (set_) ChangeDisplaySettingsA(nullptr, 0);
  }
  SmallerScreen(const SmallerScreen&) = delete;
  SmallerScreen& operator=(const SmallerScreen&) = delete;
  bool Set() const { return set_; }

 private:
  bool set_ = false;
};

// Within the limits the position clamp keeps the window to on the work area it is on.
bool WithinClampLimits(HWND timer) {
  const RECT rect = WindowRect(timer);
  const RECT work = WorkAreaOf(timer);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  return rect.left <= work.right - 4 * caption && rect.top <= work.bottom - caption &&
         rect.left >= work.left - 2 * caption && rect.top >= work.top - caption / 2;
}

TEST(OnScreenE2e, AScreenMadeSmallerWhileItCountsKeepsTheTimerWindowOnIt) {
  struct Case {
    const char* name;
    POINT at;
  };
  const RECT work = PrimaryWorkArea();
  const Case cases[] = {{"right-edge", {work.right - 200, 40}}, {"bottom-right-corner", BottomRightCorner()}};
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string script = folder.File("予定表.VTL");
    WriteFileBytes(script, ScriptText({PositionLine(c.at)}));
    Program program(script);
    ASSERT_NE(program.timer, nullptr) << c.name;
    ASSERT_TRUE(WaitForPosition(program.timer, c.at.x, c.at.y)) << c.name;
    SmallerScreen smaller(640, 480);
    ASSERT_TRUE(smaller.Set()) << c.name;
    ASSERT_TRUE(WaitUntil([] { return GetSystemMetrics(SM_CXSCREEN) == 640; })) << c.name;
    EXPECT_TRUE(WaitUntil([&] { return WithinClampLimits(program.timer); }))
        << c.name << ": the window stays at " << Describe(WindowRect(program.timer)) << " off a screen of 640 by 480";
    SaveScreenshot(std::string("on-screen-after-a-smaller-screen-") + c.name);
  }
}

}  // namespace
}  // namespace e2e
