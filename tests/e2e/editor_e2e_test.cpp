// The editor pane, the window's moves and cursor avoidance on the real program: the pane is
// opened by giving the window a client area, the cursor is moved with real input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "resources/resource.h"
#include "tests/e2e/driver.h"

namespace e2e {
namespace {

// The exact text the editor must show when no script could be loaded. WaitForText compares the
// whole string, so the blank line before the last entry and the final line break count too.
const std::string kTemplate =
    "Vantorel\r\n:位置:\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n";

// Rebuilds the expanded size from the system's own metrics, so the tests hold at other font and
// display settings. With a font height of -12, h is 12 and v is 144; a scroll bar 17 wide and a
// minimum height of 39 then give 317 by 187.
SIZE ExpandedSize() {
  LOGFONTA font;
  // lfHeight is negative when it states the character height, hence the absolute value; 15 stands
  // in when the font can't be queried.
  int h = GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) != 0
              ? std::abs(static_cast<int>(font.lfHeight))
              : 15;
  int v = 12 * h;
  return {GetSystemMetrics(SM_CXVSCROLL) + 2 * v + 12, GetSystemMetrics(SM_CYMINTRACK) + v + 4};
}

RECT ClientRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// What the user gets by dragging the frame open: the window's client area grows, the program
// lays out its editor there.
HWND OpenPane(HWND timer) {
  // The zeros for x and y are ignored under SWP_NOMOVE, so opening the pane leaves the script's
  // position alone. The resize reaches another process, so the editor is polled for, and null
  // comes back if it never appears.
  SIZE size = ExpandedSize();
  SetWindowPos(timer, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND editor = nullptr;
  WaitUntil([&] {
    editor = GetDlgItem(timer, IDC_EDITOR);
    // A client rectangle starts at 0,0, so bottom is the height: an editor that exists but has not
    // been laid out yet does not count.
    return editor != nullptr && IsWindowVisible(editor) && ClientRect(editor).bottom > 0;
  });
  return editor;
}

void MoveWindowTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool WaitForText(HWND window, const std::string& text, DWORD timeoutMs = kWaitMs) {
  return WaitUntil([&] { return WindowText(window) == text; }, timeoutMs);
}

// A started program with its timer window.
struct Program {
  explicit Program(const std::string& script) : process(ProgramPath(), script) {
    // Stays null when no window appears in time; a constructor can't use ASSERT, so each test
    // checks timer itself.
    timer = WaitForTimerWindow(process.Id());
  }
  // Runs on an early return from a failed ASSERT too. Tests declare their TempFolder before the
  // Program, so the folder is destroyed only after this wait.
  ~Program() {
    if (timer != nullptr) PostMessageA(timer, WM_CLOSE, 0, 0);
    process.WaitExit();
  }
  Process process;
  HWND timer = nullptr;
};

TEST(EditorPaneE2e, OpensExpandedWithTheTemplateOrTheAppliedScript) {
  TempFolder folder;
  const std::string applied = ScriptText({"；作業用の設定です", ":位置:120,80", ":時限:1:00:00", ":回避:", "；終わり"});
  WriteFileBytes(folder.File("work.VTL"), applied);
  struct Case {
    const char* name;
    std::string script;
    std::string expected;
    bool loadFails;  // the box that says so comes first
  };
  // missing.VTL is never written, so the first case goes through the failure box and then expects
  // the template.
  const Case cases[] = {
      {"editor-pane-template", folder.File("missing.VTL"), kTemplate, true},
      {"editor-pane-script", folder.File("work.VTL"), applied, false},
  };
  for (const Case& c : cases) {
    Program program(c.script);
    ASSERT_NE(program.timer, nullptr) << c.name;
    if (c.loadFails) {
      HWND box = WaitForOwnedBox(program.timer);
      ASSERT_NE(box, nullptr) << c.name;
      PressOk(box);
      // The box has to be gone before the pane is opened and the focus checked.
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << c.name;
    }
    HWND editor = OpenPane(program.timer);
    ASSERT_NE(editor, nullptr) << c.name;
    EXPECT_TRUE(WaitForText(editor, c.expected)) << c.name << ": " << WindowText(editor);
    RECT rect = WindowRect(program.timer);
    EXPECT_EQ(rect.right - rect.left, ExpandedSize().cx) << c.name;
    EXPECT_EQ(rect.bottom - rect.top, ExpandedSize().cy) << c.name;
    EXPECT_EQ(FocusOf(program.timer), editor) << c.name;
    EXPECT_FALSE(SaveScreenshot(c.name).empty());
  }
}

TEST(EditorPaneE2e, MinimisedWithThePaneOpenAndRestoredItOpensAgain) {
  TempFolder folder;
  WriteFileBytes(folder.File("min.VTL"), ScriptText({":位置:150,100", "；最小化の確認"}));
  Program program(folder.File("min.VTL"));
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);

  ShowWindowAsync(program.timer, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(program.timer) != 0; }));
  ShowWindowAsync(program.timer, SW_RESTORE);
  // Both are polled together because the focus may return to the editor later than the window
  // stops being iconic.
  ASSERT_TRUE(WaitUntil([&] { return !IsIconic(program.timer) && FocusOf(program.timer) == editor; }));
  RECT client = ClientRect(program.timer);
  EXPECT_GT(client.bottom, 0);
  EXPECT_EQ(ClientRect(editor).bottom > 0, true) << "the editor fills the restored client area";
  // Windows parks a minimised window far off the screen; had that place been taken for a move, the
  // position line would show it here.
  EXPECT_EQ(WindowText(editor), ScriptText({":位置:150,100", "；最小化の確認"}))
      << "a restore is a move to the same place";
}

TEST(EditorPaneE2e, MovesRewriteThePositionLineAndArePulledBackFromBeyondTheLeftLimit) {
  TempFolder folder;
  WriteFileBytes(folder.File("move.VTL"), ScriptText({"；日本語の説明", ":位置:200,120", ":回避:"}));
  Program program(folder.File("move.VTL"));
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);

  MoveWindowTo(program.timer, 260, 180);
  EXPECT_TRUE(WaitForText(editor, ScriptText({"；日本語の説明", ":位置:260,180", ":回避:"})))
      << WindowText(editor);

  MONITORINFO monitor{};
  // GetMonitorInfoA fails unless cbSize is set beforehand.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(program.timer, MONITOR_DEFAULTTONEAREST), &monitor);
  // With a work area starting at 0 and a caption 23 high the limit is -46: the move below asks for
  // -146, the window must come back to -46, and the line must read -46,180.
  const int limit = monitor.rcWork.left - 2 * GetSystemMetrics(SM_CYCAPTION);
  MoveWindowTo(program.timer, limit - 100, 180);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(program.timer).left == limit; }))
      << "left " << WindowRect(program.timer).left << ", limit " << limit;
  const std::string corrected = ":位置:" + std::to_string(limit) + ",180";
  EXPECT_TRUE(WaitForText(editor, ScriptText({"；日本語の説明", corrected, ":回避:"}))) << WindowText(editor);
  SaveScreenshot("editor-pane-pulled-back");
}

// GW_HWNDNEXT steps down the z-order, so this walks from other towards the bottom. It is false for
// a window above other and for other itself.
bool LiesBelow(HWND window, HWND other) {
  for (HWND next = GetWindow(other, GW_HWNDNEXT); next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
    if (next == window) return true;
  }
  return false;
}

// Avoidance on, past the grace period, and another program's window in front.
struct AvoidanceScene {
  // Script() writes into folder while program is being initialised, so folder must stay declared
  // before program.
  AvoidanceScene() : program(Script()), other(FixturePath(), "title=Working") {
    WaitUntil([&] {
      std::vector<HWND> windows = TopLevelWindows("VantorelFixture", other.Id());
      fixture = windows.empty() ? nullptr : windows.front();
      return fixture != nullptr;
    });
    if (fixture != nullptr) {
      // Over the timer window's place, so that a sunk timer window is hidden by it.
      SetWindowPos(fixture, nullptr, 240, 220, 320, 200, SWP_NOZORDER);
      SetForegroundWindow(fixture);
      WaitUntil([&] { return GetForegroundWindow() == fixture; });
    }
    // The cursor may already rest on the timer window; it is moved off first so that the window is
    // still in front when the test begins.
    MoveCursorAwayFrom(program.timer);
    if (program.timer != nullptr) WaitForCaption(program.timer, "  0：00：05");
  }
  ~AvoidanceScene() { PostMessageA(fixture, WM_CLOSE, 0, 0); }

  std::string Script() {
    // 300,260 puts the timer window's corner inside the fixture's rectangle, 240 to 560 across and
    // 220 to 420 down.
    WriteFileBytes(folder.File("avoid.VTL"), ScriptText({":位置:300,260", ":回避:ON"}));
    return folder.File("avoid.VTL");
  }

  TempFolder folder;
  Program program;
  Process other;
  HWND fixture = nullptr;
};

TEST(CursorAvoidanceE2e, TheCaptionUnderTheCursorSinksAndTheTickRaisesItAgain) {
  AvoidanceScene scene;
  HWND timer = scene.program.timer;
  ASSERT_NE(timer, nullptr);
  ASSERT_NE(scene.fixture, nullptr);
  ASSERT_EQ(GetForegroundWindow(), scene.fixture);
  // Without this the wait for the window to lose its topmost state could pass on a window that
  // never had it.
  ASSERT_TRUE(IsTopmost(timer));

  MoveCursorOnto(timer);
  // Both conditions are needed: a window that merely stopped being topmost could still lie above
  // the fixture.
  ASSERT_TRUE(WaitUntil([&] { return !IsTopmost(timer) && LiesBelow(timer, scene.fixture); }, 3000))
      << "the timer window went to the bottom, below the other program";
  SaveScreenshot("avoidance-sunk");

  MoveCursorAwayFrom(timer);
  const ULONGLONG left = GetTickCount64();
  // The wait allows 5 seconds, more than the 2.5 accepted below, so a late raise is reported as
  // late and not as missing.
  ASSERT_TRUE(WaitUntil([&] { return IsTopmost(timer) && LiesBelow(scene.fixture, timer); }, 5000));
  EXPECT_LT(GetTickCount64() - left, 2500u) << "raised by the next tick, not later";
}

TEST(CursorAvoidanceE2e, ControlHeldKeepsTheWindowInFront) {
  AvoidanceScene scene;
  HWND timer = scene.program.timer;
  ASSERT_NE(timer, nullptr);
  ASSERT_NE(scene.fixture, nullptr);
  {
    // Ctrl is held for this block only; the second half of the test depends on its release at the
    // closing brace.
    ControlDown control;
    ASSERT_TRUE(control.Held());
    MoveCursorOnto(timer);
    // Success here means the wait runs out, so a passing test spends the full 1.5 seconds.
    EXPECT_FALSE(WaitUntil([&] { return !IsTopmost(timer); }, 1500)) << "sank although Ctrl was held";
    MoveCursorAwayFrom(timer);
  }
  // The same move without the key must sink the window, which shows that Ctrl, and not a cursor
  // that missed the caption, kept it in front above.
  MoveCursorOnto(timer);
  EXPECT_TRUE(WaitUntil([&] { return !IsTopmost(timer); }, 3000)) << "without Ctrl it sinks";
  MoveCursorAwayFrom(timer);
}

}  // namespace
}  // namespace e2e
