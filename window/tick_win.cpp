#include "window/tick_win.h"

#include <wtsapi32.h>

#include "runner/win32_desktop.h"
#include "script/session.h"
#include "script/session_state_file.h"
#include "win32/clock_win.h"
#include "win32/late_bound_win.h"
#include "win32/win32_handles.h"
#include "window/end_notice.h"
#include "window/private_messages.h"
#include "window/tick.h"
#include "window/time_tip.h"

namespace {

class Win32TimerWindow final : public TimerWindowOps {
 public:
  int DestroyWindow(WindowHandle window) override { return ::DestroyWindow(ToHwnd(window)); }

  int GetWindowRect(WindowHandle window, Rect32* rect) override {
    RECT r{};
    int ok = ::GetWindowRect(ToHwnd(window), &r);
    *rect = {r.left, r.top, r.right, r.bottom};
    return ok;
  }

  int GetCursorPos(Point32* point) override {
    POINT p{};
    int ok = ::GetCursorPos(&p);
    *point = {p.x, p.y};
    return ok;
  }

  void SetWindowTextA(WindowHandle window, const char* text) override {
    SendMessageA(ToHwnd(window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }

  ClockNow ReadClock() override { return ReadClockNow(); }

  void FlashWindowEx(WindowHandle window) override {
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = ToHwnd(window);
    flash.dwFlags = FLASHW_ALL;
    flash.uCount = kFlashes;
    ::FlashWindowEx(&flash);
  }

  void ShowNotice(WindowHandle owner, const char* text) override { ShowEndNotice(owner, text); }

 private:
  static constexpr UINT kFlashes = 4;
};

// At namespace scope, so that no thread-safe guard for a function-local static is linked in.
Win32TimerWindow g_timerWindow;

}  // namespace

void CALLBACK TickProc(HWND window, UINT, UINT_PTR, DWORD) {
  const std::uint32_t before = g_app.elapsedSeconds;
  Tick(&g_app, Win32Desktop(), &g_timerWindow, FromHwnd(window));
  // Each minute counted; an end the tick took writes in OnDestroy.
  if (g_app.elapsedSeconds / 60 != before / 60 && g_app.mainWindow != kNoWindow) KeepSessionState();
  // Also a failed write at start, told at the first tick.
  if (g_app.supervision.keptState == kStateUnkeptUntold) {
    g_app.supervision.keptState = kStateUnkeptTold;
    PostMessageA(window, MSG_STATE_UNKEPT, 0, 0);
  }
  RefreshTimeTip();
}

LRESULT OnPowerBroadcast(HWND window, WPARAM event) {
  // A wake the user caused comes after the automatic one; the second finds nothing left to do.
  if (event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND) {
    Resume(&g_app, Win32Desktop(), &g_timerWindow, FromHwnd(window));
    // The last write came before the sleep: a restart measured from it would find the whole
    // sleep a gap. An end the resume took writes in OnDestroy.
    if (g_app.mainWindow != kNoWindow) KeepSessionState();
  }
  return TRUE;
}

LRESULT OnTimeChange() {
  ClockChanged(&g_app, ReadClockNow(), CurrentOffsetMinutes());  // only a clock-time end moves
  RefreshTimeTip();
  return 0;
}

void WatchSessionLock(HWND window) {
  auto watch =
      LateBound<decltype(&::WTSRegisterSessionNotification)>("wtsapi32.dll", "WTSRegisterSessionNotification");
  if (watch != nullptr) watch(window, NOTIFY_FOR_THIS_SESSION);
}

void StopWatchingSessionLock(HWND window) {
  auto stop =
      LateBound<decltype(&::WTSUnRegisterSessionNotification)>("wtsapi32.dll", "WTSUnRegisterSessionNotification");
  if (stop != nullptr) stop(window);
}

LRESULT OnSessionChange(WPARAM event) {
  if (event == WTS_SESSION_LOCK) g_app.session.locked = 1;
  if (event == WTS_SESSION_UNLOCK) g_app.session.locked = 0;
  return 0;
}
