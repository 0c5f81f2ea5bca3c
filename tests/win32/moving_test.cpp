/*
 * Checks on real windows how the timer window follows moves and how it gets out of the cursor's
 * way. A move travels from the window's position into g_app.settings.position, clears
 * kSyncEditorCurrent and ends in the position line of an open pane; a closed pane catches up when
 * it opens. A mouse message over the caption can turn kAvoidOn into kAvoidSunk and send the window
 * to the bottom of the window order, where the ticks look at it again. The tests share g_app and
 * set its flags after building their windows, and they pump messages before checking the effects
 * of a move.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/resource.h"
#include "script/apply.h"
#include "script/script_buffer.h"
#include "script/settings.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/editor_host_window.h"
#include "window/commands.h"
#include "window/script_view.h"
#include "window/tick_win.h"

namespace {

using editor_host::HostWindow;
using editor_host::PumpMessages;
using editor_host::WindowText;

RECT WorkArea(HWND window) {
  MONITORINFO info = {};
  // GetMonitorInfoA fails unless cbSize is set beforehand.
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

POINT WindowOrigin(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return {rect.left, rect.top};
}

// Changes the position alone: size, window order and activation stay, so what a test sees comes
// from the move. Pumping lets anything the move posted finish before the checks.
void MoveTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
}

bool IsTopmost(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST(MoveHandler, RecordsThePositionAndRewritesTheOpenEditorsLine) {
  HostWindow host;
  host.Toggle();
  SetWindowTextA(host.editor(), "Vantorel\r\n；日本語\r\n:位置:1,1\r\n");
  g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
  MoveTo(host.window(), 260, 190);
  EXPECT_EQ(g_app.settings.position.x, 260);
  EXPECT_EQ(g_app.settings.position.y, 190);
  EXPECT_EQ(g_app.syncFlags, kSyncNothingApplied) << "a move clears only bit 0";
  EXPECT_EQ(WindowText(host.editor()), "Vantorel\r\n；日本語\r\n:位置:260,190\r\n");
}

TEST(MoveHandler, PullsTheWindowBackFromBeyondTheLeftLimit) {
  HostWindow host;
  host.Toggle();
  SetWindowTextA(host.editor(), "Vantorel\r\n:位置:\r\n");
  RECT work = WorkArea(host.window());
  // The window may go two caption heights beyond the work area's left edge. With an edge at 0 and
  // a caption of 19 the limit is -38: the move asks for -88, ends at -38, and both the settings
  // and the text must hold -38, not the place first asked for.
  int limit = work.left - 2 * GetSystemMetrics(SM_CYCAPTION);
  MoveTo(host.window(), limit - 50, 190);
  EXPECT_EQ(WindowOrigin(host.window()).x, limit) << "the nested move put it at the limit";
  EXPECT_EQ(WindowOrigin(host.window()).y, 190);
  EXPECT_EQ(g_app.settings.position.x, limit);
  EXPECT_EQ(WindowText(host.editor()), "Vantorel\r\n:位置:" + std::to_string(limit) + ",190\r\n");
}

TEST(MoveHandler, WithThePaneClosedTheTextWaitsForTheNextOpening) {
  HostWindow host;
  host.Toggle();
  // The first toggle creates the control and the second closes the pane, leaving a control whose
  // text can be set but must not be rewritten by the move.
  host.Toggle();
  SetWindowTextA(host.editor(), "Vantorel\r\n:位置:1,1\r\n");
  MoveTo(host.window(), 300, 210);
  EXPECT_EQ(g_app.settings.position.x, 300);
  EXPECT_EQ(WindowText(host.editor()), "Vantorel\r\n:位置:1,1\r\n");
  host.Toggle();
  EXPECT_EQ(WindowText(host.editor()), "Vantorel\r\n:位置:300,210\r\n");
}

// Windows moves a minimised window to a parking place off the screen. Recorded as a position, that
// would overwrite the user's 240,160.
TEST(MoveHandler, MinimisingRecordsNothing) {
  HostWindow host(240, 160);
  g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
  ShowWindow(host.window(), SW_MINIMIZE);
  PumpMessages();
  ASSERT_TRUE(IsIconic(host.window()));
  EXPECT_EQ(g_app.settings.position.x, 240);
  EXPECT_EQ(g_app.settings.position.y, 160);
  EXPECT_EQ(g_app.syncFlags, kSyncEditorCurrent | kSyncNothingApplied);
  ShowWindow(host.window(), SW_RESTORE);
  PumpMessages();
  EXPECT_EQ(g_app.syncFlags & kSyncEditorCurrent, 0u) << "restoring is a move like any other";
}

TEST(MoveHandler, APositionPlacedWhileMinimisedIsWhereTheWindowIsRestored) {
  HostWindow host(240, 160);
  ShowWindow(host.window(), SW_MINIMIZE);
  PumpMessages();
  ASSERT_TRUE(IsIconic(host.window()));
  g_app.settings.position = {310, 220};  // a script applied meanwhile
  PlaceTimerWindow();
  PumpMessages();
  ShowWindow(host.window(), SW_RESTORE);
  PumpMessages();
  // The restore is a move that gets recorded too, so the window and the settings must both show
  // 310,220; falling back to 240,160 would also lose the script's position.
  EXPECT_EQ(WindowOrigin(host.window()).x, 310);
  EXPECT_EQ(WindowOrigin(host.window()).y, 220);
  EXPECT_EQ(g_app.settings.position.x, 310);
  EXPECT_EQ(g_app.settings.position.y, 220);
}

// A plain window of ours that stands in for the program the user works in.
class OtherWindow {
 public:
  // Takes the foreground as it is created, so it has to be declared after the HostWindow it is
  // meant to stand in front of.
  OtherWindow() {
    window_ = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(window_);
    PumpMessages();
  }
  ~OtherWindow() { DestroyWindow(window_); }
  HWND window() const { return window_; }

 private:
  HWND window_;
};

TEST(CursorAvoidance, SinksBelowOtherWindowsWhenAnotherIsInFront) {
  HostWindow host;
  OtherWindow other;
  // A precondition of the sink: with the timer window itself in front, the same message leaves it
  // where it is.
  ASSERT_EQ(GetForegroundWindow(), other.window());
  g_app.settings.avoidState = kAvoidOn;
  SendMessageA(host.window(), WM_NCMOUSEMOVE, HTCAPTION, 0);
  EXPECT_EQ(g_app.settings.avoidState, kAvoidSunk);
  EXPECT_FALSE(IsTopmost(host.window())) << "at the bottom it is no longer topmost";
  EXPECT_EQ(GetWindow(host.window(), GW_HWNDNEXT), nullptr) << "nothing lies below it";
  EXPECT_EQ(ToHwnd(g_app.lastForeground), other.window());
}

TEST(CursorAvoidance, StaysWhenOffWhenInFrontOrWhenControlIsHeld) {
  struct Case {
    const char* name;
    std::int32_t avoidState;
    bool hostInFront;
    bool controlHeld;
  };
  // Each case breaks just one of the conditions for sinking, so a failure points at the check that
  // was lost.
  const Case cases[] = {
      {"avoidance off", kAvoidOff, false, false},
      {"timer window in front", kAvoidOn, true, false},
      {"Ctrl held", kAvoidOn, false, true},
  };
  for (const Case& c : cases) {
    HostWindow host;
    OtherWindow other;
    if (c.hostInFront) SetForegroundWindow(host.window());
    // The mouse message only once the key state shows Ctrl down.
    const bool held = c.controlHeld && SendKeyAndWait(VK_CONTROL, true);
    g_app.settings.avoidState = c.avoidState;
    // When no Ctrl is wanted, held is false and the two agree, so the message goes out. When Ctrl
    // was wanted but never read as down, it is skipped, as the window would rightly sink.
    if (held == c.controlHeld) SendMessageA(host.window(), WM_NCMOUSEMOVE, HTCAPTION, 0);
    // The key is released before the assertion on held, because a failing ASSERT leaves the test
    // at once and would keep Ctrl down for whatever runs next.
    if (c.controlHeld) {
      EXPECT_TRUE(SendKeyAndWait(VK_CONTROL, false));
      ASSERT_TRUE(held) << "Ctrl never read as held";
    }
    EXPECT_EQ(g_app.settings.avoidState, c.avoidState) << c.name;
    EXPECT_TRUE(IsTopmost(host.window())) << c.name;
    // The window in front is remembered even with avoidance off or Ctrl held; not sinking does not
    // mean not recording.
    EXPECT_EQ(ToHwnd(g_app.lastForeground), c.hostInFront ? nullptr : other.window())
        << c.name << ": the timer window is never remembered as the foreground";
  }
}

// Sunk by avoidance, the window stays at the bottom when avoidance is switched off or a script
// is applied (with avoidance on or off): only a tick raises it, and only while it is sunk.
TEST(CursorAvoidance, SwitchedOffOrAppliedWhileSunkTheWindowStaysWhereItIs) {
  struct Case {
    const char* name;
    const char* applied;  // a script applied, or null: the avoidance entry
    std::int32_t avoidState;
  } cases[] = {
      {"avoidance switched off", nullptr, kAvoidOff},
      {"script with avoidance on applied", "Vantorel\r\n:回避:ON\r\n", kAvoidOn},
      {"script without avoidance applied", "Vantorel\r\n", kAvoidOff},
  };
  // Every case starts from kAvoidSunk and must leave that state without a raise. The second is the
  // subtle one: the script turns kAvoidSunk back into kAvoidOn while the window is still at the
  // bottom, so the ticks no longer see it as sunk.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostWindow host;
    OtherWindow other;
    g_app.settings.avoidState = kAvoidOn;
    SendMessageA(host.window(), WM_NCMOUSEMOVE, HTCAPTION, 0);
    ASSERT_EQ(g_app.settings.avoidState, kAvoidSunk);
    SetCursorPos(0, 0);  // away from the window: a sunk window would be raised
    if (c.applied == nullptr) {
      DoCommand(IDM_AVOID);
    } else {
      // The length excludes the terminator, for which the block has room as well.
      char* text = AllocScriptText(std::strlen(c.applied));
      std::strcpy(text, c.applied);
      ASSERT_TRUE(ApplyScript(text));
    }
    // The procedure is called directly, so no real timer has to run; a raise on any of the six
    // ticks would show in the checks below.
    for (int tick = 0; tick < 6; ++tick) TickProc(host.window(), WM_TIMER, 1, 0);  // past the grace
    EXPECT_EQ(g_app.settings.avoidState, c.avoidState);
    EXPECT_FALSE(IsTopmost(host.window()));
    EXPECT_EQ(GetWindow(host.window(), GW_HWNDNEXT), nullptr) << "still at the bottom";
    // The applied text stays in g_app, which outlives this pass, so it is released before the next
    // case.
    ReleaseScriptBuffers(&g_app);
  }
}

TEST(CursorAvoidance, AFailedSinkKeepsAvoidanceOn) {
  HostWindow host;
  // Created and destroyed at once to get a handle that no window answers to, on which the
  // reordering fails.
  HWND gone = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  g_app.settings.avoidState = kAvoidOn;
  // Called directly because a message sent to the host would carry the host's live handle. The
  // state must stay kAvoidOn: marked as sunk, a window that never moved would be raised by a later
  // tick.
  OnNcMouseMove(FromHwnd(gone));
  EXPECT_EQ(g_app.settings.avoidState, kAvoidOn);
}

}  // namespace
