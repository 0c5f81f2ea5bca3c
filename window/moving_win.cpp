#include "window/moving.h"

#include <windows.h>

#include "runner/desktop_constants.h"
#include "script/apply.h"
#include "script/settings.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/key_write_back.h"
#include "window/script_view.h"

int OnMove(WindowHandle window) {
  HWND hwnd = ToHwnd(window);
  if (IsIconic(hwnd)) return 0;
  if (g_app.placeWhenRestored != 0) {
    // The restore brought back the place before the minimising; the nested move records the new one.
    g_app.placeWhenRestored = 0;
    PlaceTimerWindow();
    return 0;
  }
  RECT rect;
  GetWindowRect(hwnd, &rect);
  Point32& position = g_app.settings.position;
  Point32& offset = g_app.paneOffset;
  // Where the program put the open pane in sight the user's position stays; a window the user
  // moves is where they want it.
  const bool shiftedForPane = offset.x != 0 || offset.y != 0;
  if (shiftedForPane && rect.left == position.x + offset.x && rect.top == position.y + offset.y) return 0;
  offset = {0, 0};
  g_app.syncFlags &= ~kSyncEditorCurrent;
  position = {rect.left, rect.top};
  if (ClampToWorkArea(&position) != 0) {
    // Comes back here nested; that pass finds the position within the limits.
    MoveWindowTo(hwnd, position);
  }
  WriteBackKey(kKeyPosition);
  return 0;
}

int OnDesktopChange() {
  if (ClampToWorkArea(&g_app.settings.position) != 0) PlaceTimerWindow();
  return 0;
}

int OnNcMouseMove(WindowHandle window) {
  HWND foreground = GetForegroundWindow();
  if (foreground == ToHwnd(window)) return 0;
  g_app.lastForeground = FromHwnd(foreground);
  if (AvoidanceArmed(g_app.settings) && !KeyHeld(VK_CONTROL) &&
      SetWindowPos(ToHwnd(window), HWND_BOTTOM, 0, 0, 0, 0, kSwpZOrderOnly)) {
    // At the bottom the window has lost its topmost place; the tick raises it again.
    g_app.settings.avoidState = kAvoidSunk;
  }
  return 0;
}
