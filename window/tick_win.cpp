#include "window/tick_win.h"

#include "runner/win32_desktop.h"
#include "win32/win32_handles.h"
#include "window/tick.h"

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
};

// At namespace scope, so that no thread-safe guard for a function-local static is linked in.
Win32TimerWindow g_timerWindow;

}  // namespace

void CALLBACK TickProc(HWND window, UINT, UINT_PTR, DWORD) {
  Tick(&g_app, Win32Desktop(), &g_timerWindow, FromHwnd(window));
}
