#include "script/apply.h"

#include <windows.h>

#include <cstddef>

#include "resources/resource.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "script/session.h"
#include "script/settings.h"
#include "script/text.h"
#include "win32/clock_win.h"
#include "win32/win32_handles.h"
#include "script/placement.h"
#include "win32/win_util.h"

namespace {

void UpdateTimeEntry(HMENU menu, UINT id, std::uint32_t seconds, const char* suffix) {
  char text[32];
  int length = FormatElapsed(text, sizeof text, seconds);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return;
  CopyBounded(text + length, sizeof text - length, suffix);
  UINT state = seconds != 0 ? (MF_CHECKED | MF_ENABLED) : (MF_UNCHECKED | MF_GRAYED);
  ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING | state, id, text);
}

void UpdateScriptMenuEntries(const Settings& settings) {
  HMENU menu = ToMenu(g_app.popupMenu);
  if (menu == nullptr) return;
  EnableMenuEntry(menu, IDM_SAVE_AS, true);
  EnableMenuEntry(menu, IDM_TEST_START, settings.startSection != nullptr);
  EnableMenuEntry(menu, IDM_TEST_QUIT, settings.quitSection != nullptr);
  EnableMenuEntry(menu, IDM_MONITOR_ITEM, settings.monitorSpec != nullptr);
  CheckMenuEntry(menu, IDM_MONITOR_ITEM, settings.monitorSpec != nullptr);
  UpdateTimeMenuItems();
}

}  // namespace

char* TakeEditorText() {
  HWND editor = ToHwnd(g_app.editor);
  if (editor == nullptr) return nullptr;
  LRESULT length = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return nullptr;
  std::size_t size = static_cast<std::size_t>(length);
  char* text = AllocScriptText(size);
  if (text == nullptr) return nullptr;
  std::size_t copied = static_cast<std::size_t>(
      SendMessageA(editor, WM_GETTEXT, size + 1, reinterpret_cast<LPARAM>(text)));
  text[copied < size ? copied : size] = '\0';  // a text that shrank meanwhile stays terminated
  return text;
}

int ApplyScript(char* text) {
  const bool fromPane = text == nullptr;
  if (fromPane) {
    text = TakeEditorText();
    if (text == nullptr) return 0;
  }
  if (!HasScriptHeader(text)) {
    FreeScriptText(text);
    // The pane's caller says why in a box; a beep goes unheard without sound.
    if (!fromPane) MessageBeep(MB_ICONEXCLAMATION);
    return -1;
  }
  InstallScriptBuffer(&g_app, text);
  g_app.monitoredWindow = kNoWindow;
  Settings& settings = g_app.settings;
  if (ReadScriptSettings(text, &settings, g_app.lineBuffer)) ClampToWorkArea(&settings.position);
  StartSession(&g_app, SessionNeedsClock(settings) ? ReadClockNow() : ClockNow{});
  g_app.uiMode |= kGraceStart;
  g_app.paneEdited = 0;
  if (g_app.mainWindow != kNoWindow) PlaceTimerWindow();
  UpdateScriptMenuEntries(settings);
  return 1;
}

void UpdateTimeMenuItems() {
  HMENU menu = ToMenu(g_app.popupMenu);
  if (menu == nullptr) return;
  UpdateTimeEntry(menu, IDM_REPORT_ITEM, g_app.settings.reportInterval, " 毎に報告");
  // With a clock-time end the entry shows the time left, read afresh at every update.
  const ClockNow now = g_app.session.endLocal != 0 ? ReadClockNow() : ClockNow{};
  UpdateTimeEntry(menu, IDM_LIMIT_ITEM, LimitEntrySeconds(g_app, now), " 後に終了");
}

int WorkAreaAt(Point32 point, Rect32* area) {
  POINT at = {point.x, point.y};
  HMONITOR monitor = MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoA(monitor, &info)) return 0;
  *area = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  return 1;
}

void PlaceTimerWindow() {
  HWND timer = ToHwnd(g_app.mainWindow);
  const Point32 position = g_app.settings.position;
  Point32 at = position;
  Rect32 area;
  if (EditorOpen(g_app) && WorkAreaAt(position, &area)) {
    RECT rect;
    GetWindowRect(timer, &rect);
    at = FitInArea(position, rect.right - rect.left, rect.bottom - rect.top, area);
  }
  g_app.paneOffset = {at.x - position.x, at.y - position.y};
  SetWindowPos(timer, nullptr, at.x, at.y, 0, 0, kMoveOnly);
}

int ClampToWorkArea(Point32* point) {
  Rect32 work;
  if (!WorkAreaAt(*point, &work)) return 0;
  return ClampPointToArea(point, work.left, work.top, work.right, work.bottom,
                          MetricAt(SM_CYCAPTION, TimerDpi()));
}
