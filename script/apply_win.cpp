/*
 * Makes a script text the current one. The header is checked before anything changes, then the
 * buffer, the settings, the session and the view follow in that order, each step using what the
 * one before left. The work area functions below keep a window position on a monitor.
 */
#include "script/apply.h"

#include <windows.h>

#include "script/placement.h"
#include "script/script_buffer.h"
#include "script/script_view.h"
#include "script/session.h"
#include "script/settings.h"
#include "win32/clock_win.h"
#include "win32/win_util.h"

int ApplyScript(char* text) {
  const bool fromPane = text == nullptr;
  if (fromPane) {
    text = g_scriptView.paneText();
    if (text == nullptr) return 0;
  }
  if (!HasScriptHeader(text)) {
    // The block is owned here from the call on, so a refused text is freed before returning.
    FreeScriptText(text);
    // The pane's caller says why in a box; a beep goes unheard without sound.
    if (!fromPane) MessageBeep(MB_ICONEXCLAMATION);
    return -1;
  }
  InstallScriptBuffer(&g_app, text);
  g_app.monitoredWindow = kNoWindow;
  Settings& settings = g_app.settings;
  if (ReadScriptSettings(text, &settings, g_app.lineBuffer)) ClampToWorkArea(&settings.position);
  // Must follow ReadScriptSettings: whether the clock is read depends on the settings now in
  // force.
  StartSession(&g_app, SessionNeedsClock(settings) ? ReadClockNow() : ClockNow{});
  g_app.session.offsetMinutes = CurrentOffsetMinutes();  // what a new time zone is measured from
  g_app.uiMode |= kGraceStart;
  g_app.paneEdited = 0;
  g_scriptView.applied();
  return 1;
}

int WorkAreaAt(Point32 point, Rect32* area) {
  POINT at = {point.x, point.y};
  HMONITOR monitor = MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  // GetMonitorInfoA fails unless cbSize is set beforehand.
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoA(monitor, &info)) return 0;
  *area = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  return 1;
}

int ClampToWorkArea(Point32* point) {
  Rect32 work;
  if (!WorkAreaAt(*point, &work)) return 0;
  return ClampPointToArea(point, work.left, work.top, work.right, work.bottom,
                          MetricAt(SM_CYCAPTION, TimerDpi()));
}
