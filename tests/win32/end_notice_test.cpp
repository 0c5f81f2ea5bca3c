// The warning notice with real windows: owned by the timer window, never activated, placed
// below it inside the work area, closed by a click or by itself, and never taken for a box.
#include <windows.h>

#include <gtest/gtest.h>

#include "runner/win32_desktop.h"
#include "runner/window_spec.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/scoped_app_state.h"
#include "win32/win32_handles.h"
#include "window/end_notice.h"

namespace {

// Drains what is queued for this thread's windows and returns at once when the queue is empty, so
// a test that expects something later must call it repeatedly, as the WaitUntil loops do.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// The notice windows on the desktop, as a user would find them.
HWND ShownNotice() { return FindWindowExA(nullptr, nullptr, kEndNoticeClass, nullptr); }

RECT WorkAreaOf(HWND window) {
  MONITORINFO info = {};
  // GetMonitorInfoA fails unless cbSize is filled in beforehand.
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

class EndNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timer_ = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "timer", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 50, 160,
                             GetSystemMetrics(SM_CYMIN), nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(timer_, nullptr);
    g_app.mainWindow = FromHwnd(timer_);
    // Matches the coordinates the window was created at; the expected left of 100 and top of 50
    // plus the window height rest on this.
    g_app.settings.position = {100, 50};
    SetForegroundWindow(timer_);
    SetActiveWindow(timer_);
    PumpMessages();
  }
  void TearDown() override {
    // Destroying an owner also destroys the windows it owns, so a notice still showing goes too
    // and cannot be found by the next test's ShownNotice.
    DestroyWindow(timer_);
    PumpMessages();
  }
  HWND Show(const char* text = "あと 5 分で終了します（15:30 終了予定）") {
    HWND notice = ToHwnd(ShowEndNotice(FromHwnd(timer_), text));
    PumpMessages();
    return notice;
  }

  ScopedAppState state_;
  HWND timer_ = nullptr;
};

TEST_F(EndNoticeTest, IsOwnedShownBelowTheTimerAndLeavesTheFocusWhereItWas) {
  ASSERT_EQ(GetActiveWindow(), timer_);
  HWND notice = Show();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(ShownNotice(), notice);
  EXPECT_EQ(GetWindow(notice, GW_OWNER), timer_);
  EXPECT_TRUE(IsWindowVisible(notice));
  EXPECT_NE(GetWindowLongA(notice, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetActiveWindow(), timer_);
  // GetLastActivePopup answers the owner itself as long as none of its popups has been active.
  EXPECT_EQ(GetLastActivePopup(timer_), timer_) << "the notice must never become the timer's active popup";
  RECT rect;
  GetWindowRect(notice, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50 + GetSystemMetrics(SM_CYMIN));
}

// Placed as a box is: where it does not fit below the timer window it goes above it.
TEST_F(EndNoticeTest, StaysInsideTheWorkAreaByATimerAtItsCorner) {
  const RECT work = WorkAreaOf(timer_);
  // Only the setting moves; the real window stays at 100, 50, so the placement has to follow the
  // setting.
  g_app.settings.position = {work.right - 40, work.bottom - 20};
  HWND notice = Show();
  RECT rect;
  GetWindowRect(notice, &rect);
  EXPECT_EQ(rect.right, work.right);
  // Below the timer the notice would start past the work area, so its bottom edge rests on the
  // timer's top, 20 pixels above the area's end.
  EXPECT_EQ(rect.bottom, work.bottom - 20);
  EXPECT_GE(rect.top, work.top);
  // Only 40 pixels remain to the right of the timer's left edge, so a width over 100 shows the
  // notice was shifted left rather than squeezed.
  EXPECT_GT(rect.right - rect.left, 100);
}

TEST_F(EndNoticeTest, IsSkippedByTheCloseWalkOfTheTimersPopups) {
  HWND notice = Show();
  CloseWithPopups(Win32Desktop(), FromHwnd(timer_), FromHwnd(timer_));
  PumpMessages();
  EXPECT_TRUE(IsWindow(notice));
  EXPECT_TRUE(IsWindow(timer_));
}

TEST_F(EndNoticeTest, ANewerNoticeReplacesTheOlderOne) {
  HWND first = Show("first");
  HWND second = Show("second");
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(second));
  EXPECT_EQ(ShownNotice(), second);
  // The search resumes behind the second notice in Z order, and ShownNotice already found nothing
  // ahead of it.
  EXPECT_EQ(FindWindowExA(nullptr, second, kEndNoticeClass, nullptr), nullptr) << "one notice at a time";
}

TEST_F(EndNoticeTest, AClickClosesItWithoutTakingTheFocus) {
  HWND notice = Show();
  RECT rect;
  GetWindowRect(notice, &rect);
  // Injected clicks go to whatever lies under the real cursor, hence the move to the notice's
  // centre first.
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, click, sizeof click[0]);
  EXPECT_TRUE(WaitUntil([&] {
    PumpMessages();
    return !IsWindow(notice);
  }));
  EXPECT_EQ(ShownNotice(), nullptr);
  EXPECT_EQ(GetActiveWindow(), timer_);
}

// About ten seconds: still there after a few, gone well before twenty.
TEST_F(EndNoticeTest, ClosesByItselfAfterAboutTenSeconds) {
  HWND notice = Show();
  const DWORD shownAt = GetTickCount();
  ASSERT_TRUE(WaitUntil([&] {
    PumpMessages();
    return !IsWindow(notice);
  }, 20000));
  // The unsigned difference stays right even if the tick count wraps during the wait.
  EXPECT_GE(GetTickCount() - shownAt, 9000u);
  EXPECT_EQ(ShownNotice(), nullptr);
}

}  // namespace
