// A stand-in timer window for the pane, write-back and move handlers: the timer window's
// styles and size, and a window procedure that hands the messages to the handlers.
#pragma once
#include <windows.h>

#include <string>

#include "script/app_state.h"
#include "window/editor_pane.h"
#include "window/moving.h"
#include "window/private_messages.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/key_write_back.h"

namespace editor_host {

inline LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE: return OnMove(FromHwnd(window));
    case WM_SIZE: return OnSize(wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus();
    case WM_NCMOUSEMOVE: return OnNcMouseMove(FromHwnd(window));
    case MSG_WRITE_BACK: return OnWriteBack(wParam);
    case MSG_PANE_REFUSED: return OnPaneRefused();
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

inline const char* HostClassName() {
  static const char* name = [] {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    windowClass.lpszClassName = "VantorelEditorHost";
    RegisterClassA(&windowClass);
    return windowClass.lpszClassName;
  }();
  return name;
}

// Handles what is queued: posted write-backs, sizes and moves.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

inline std::string WindowText(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

inline RECT ClientRect(HWND window) {
  RECT rect = {};
  GetClientRect(window, &rect);
  return rect;
}

// The host as the timer window after start: compact, topmost, g_app pointing at it with
// syncFlags 3. The program state is restored when the host goes.
class HostWindow {
 public:
  explicit HostWindow(int x = 200, int y = 150) : saved_(g_app) {
    g_app.instance = GetModuleHandleA(nullptr);
    g_app.mainWindow = kNoWindow;
    g_app.editor = kNoWindow;
    g_app.scriptBuffer = nullptr;
    g_app.settings = Settings{};
    g_app.settings.position = {x, y};
    g_app.uiMode = 0;
    g_app.lastForeground = kNoWindow;
    const SIZE compact = CompactTimerSize();
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_APPWINDOW, HostClassName(), "host", 0x92CC0000, x, y,
                              compact.cx, compact.cy, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    g_app.mainWindow = FromHwnd(window_);
    g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
    PumpMessages();
  }
  ~HostWindow() {
    DestroyWindow(window_);
    PumpMessages();
    g_app = saved_;
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND window() const { return window_; }
  HWND editor() const { return ToHwnd(g_app.editor); }

  // The pane opened by the toggle, with the posted write-back handled.
  void Toggle() {
    LayoutEditor(0);
    PumpMessages();
  }

 private:
  AppState saved_;
  HWND window_;
};

}  // namespace editor_host
