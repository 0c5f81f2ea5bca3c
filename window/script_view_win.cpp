#include "window/script_view.h"

#include <windows.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resources/program_names.h"
#include "resources/resource.h"
#include "script/app_state.h"
#include "script/apply.h"
#include "script/paths.h"
#include "script/placement.h"
#include "script/script_buffer.h"
#include "script/script_file.h"
#include "script/script_view.h"
#include "script/session.h"
#include "script/text.h"
#include "win32/clock_win.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/private_messages.h"
#include "window/start_lock_win.h"
#include "window/string_message.h"

namespace {

// Checked and available while `set`, even when seconds is 0: an end that is due is still an end
// the entry extends.
void UpdateTimeEntry(HMENU menu, UINT id, std::uint32_t seconds, bool set, const char* suffix) {
  char text[32];
  int length = FormatElapsed(text, sizeof text, seconds);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return;
  CopyBounded(text + length, sizeof text - length, suffix);
  UINT state = set ? (MF_CHECKED | MF_ENABLED) : (MF_UNCHECKED | MF_GRAYED);
  ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING | state, id, text);
}

void ShowAppliedScript() {
  if (g_app.mainWindow != kNoWindow) PlaceTimerWindow();
  HMENU menu = ToMenu(g_app.popupMenu);
  if (menu == nullptr) return;
  const Settings& settings = g_app.settings;
  EnableMenuEntry(menu, IDM_SAVE_AS, true);
  EnableMenuEntry(menu, IDM_TEST_START, settings.startSection != nullptr);
  EnableMenuEntry(menu, IDM_TEST_QUIT, settings.quitSection != nullptr);
  EnableMenuEntry(menu, IDM_MONITOR_ITEM, settings.monitorSpec != nullptr);
  EnableMenuEntry(menu, IDM_LOG_PAGE, settings.logSpec != nullptr);
  CheckMenuEntry(menu, IDM_MONITOR_ITEM, settings.monitorSpec != nullptr);
  UpdateTimeMenuItems();
}

// An open pane that cannot hold the loaded script goes back to the caption bar and says so.
void ShowInPane(const char* text) {
  if (!FillEditor(text) && EditorOpen(g_app)) {
    PostMessageA(ToHwnd(g_app.mainWindow), MSG_PANE_REFUSED, 0, 0);
  }
}

bool RefusedAsHeldElsewhere(const char* path) {
  char marker[kInstanceMarkerSize];
  const char* name = InstanceMarkerName(path, marker);
  HWND own = ToHwnd(g_app.mainWindow);
  // At start, before the timer window exists, the search and the marking are one step.
  if (own == nullptr) TakeStartLock(name);
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, kProgramTitle, nullptr)) != nullptr) {
    if (window != own && GetPropA(window, name) != nullptr) {
      // A refused start waits for its box with the lock let go: other starts need not wait.
      LetStartLockGo();
      ShowStringMessage(IDS_DUPLICATE, kDuplicateBoxType);
      return true;
    }
  }
  return false;
}

// A menu underlines the character after a lone '&'; doubled, it shows as itself. The byte
// 0x26 is never the second byte of a Shift-JIS character, so each one is an '&'.
void WithAmpersandsDoubled(const char* text, char* out) {
  for (; *text != '\0'; ++text) {
    if (*text == '&') *out++ = '&';
    *out++ = *text;
  }
  *out = '\0';
}

void ShowCurrentScript(const char* path, const char* caption) {
  HWND timer = ToHwnd(g_app.mainWindow);
  if (timer != nullptr) {
    char marker[kInstanceMarkerSize];
    if (g_app.currentScriptPath[0] != '\0') {
      RemovePropA(timer, InstanceMarkerName(g_app.currentScriptPath, marker));
    }
    SetPropA(timer, InstanceMarkerName(path, marker), reinterpret_cast<HANDLE>(1));
  }
  HMENU menu = ToMenu(g_app.popupMenu);
  if (menu != nullptr) {
    // Replacing an entry that opens a submenu destroys that submenu unless it is named again.
    HMENU fileMenu = GetSubMenu(menu, IDM_FILE_SUBMENU_POSITION);
    char shown[2 * kPathSize];  // a caption is shorter than a path
    WithAmpersandsDoubled(caption, shown);
    ModifyMenuA(menu, IDM_FILE_SUBMENU_POSITION, MF_BYPOSITION | MF_STRING | MF_POPUP,
                reinterpret_cast<UINT_PTR>(fileMenu), shown);
  }
  HWND editor = ToHwnd(g_app.editor);
  if (editor != nullptr) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
}

// The pane's text as the control holds it, in UTF-16, and its count of units: a fresh block
// from AllocScriptText, or null when there is none.
WCHAR* PaneWideText(int* count) {
  HWND editor = ToHwnd(g_app.editor);
  const LRESULT length = SendToClassProcW(editor, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0 || length >= INT_MAX) return nullptr;
  WCHAR* wide = reinterpret_cast<WCHAR*>(AllocScriptText(2 * static_cast<std::size_t>(length) + 1));
  if (wide == nullptr) return nullptr;
  *count = static_cast<int>(SendToClassProcW(editor, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(wide)));
  return wide;
}

}  // namespace

extern const ScriptView g_scriptView = {TakeEditorText,         ShowInPane,        ShowAppliedScript,
                                         RefusedAsHeldElsewhere, ShowCurrentScript, ShowStringMessage};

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

bool PaneTextHasCodePageForm() {
  int count = 0;
  WCHAR* wide = PaneWideText(&count);
  if (wide == nullptr) return true;
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, count, nullptr, 0, nullptr, &lost);
  FreeScriptText(reinterpret_cast<char*>(wide));
  return lost == FALSE;
}

char* TakeEditorTextAsUtf8File() {
  int count = 0;
  WCHAR* wide = PaneWideText(&count);
  if (wide == nullptr) return nullptr;
  // Three bytes at most for each UTF-16 unit, after the three of the mark.
  const int room = count <= INT_MAX / 3 - 1 ? 3 * count : 0;
  char* file = room > 0 ? AllocScriptText(3 + static_cast<std::size_t>(room)) : nullptr;
  const int length = file != nullptr ? WideCharToMultiByte(CP_UTF8, 0, wide, count, file + 3, room, nullptr, nullptr) : 0;
  FreeScriptText(reinterpret_cast<char*>(wide));
  if (length <= 0) {
    if (file != nullptr) FreeScriptText(file);
    return nullptr;
  }
  std::memcpy(file, "\xEF\xBB\xBF", 3);
  file[3 + length] = '\0';
  return file;
}

bool FillEditor(const char* text) {
  HWND editor = ToHwnd(g_app.editor);
  if (editor == nullptr) return true;
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  // Read back whole: a control short of memory, or one that cuts its text, shows a part.
  char* held = TakeEditorText();
  if (held != nullptr) {
    const bool whole = std::strcmp(held, text) == 0;
    FreeScriptText(held);
    if (whole) return true;
  }
  DestroyWindow(editor);
  g_app.editor = kNoWindow;
  return false;
}

void UpdateTimeMenuItems() {
  HMENU menu = ToMenu(g_app.popupMenu);
  if (menu == nullptr) return;
  const std::uint32_t interval = g_app.settings.reportInterval;
  UpdateTimeEntry(menu, IDM_REPORT_ITEM, interval, interval != 0, " 毎に報告");
  // With a clock-time end the entry shows the time left, read afresh at every update.
  const bool clockEnd = g_app.session.endLocal != 0;
  const ClockNow now = clockEnd ? ReadClockNow() : ClockNow{};
  UpdateTimeEntry(menu, IDM_LIMIT_ITEM, LimitEntrySeconds(g_app, now), clockEnd || g_app.settings.timeLimit != 0,
                  " 後に終了");
}

void PlaceTimerWindow() {
  HWND timer = ToHwnd(g_app.mainWindow);
  // A minimised window would move only its icon and come back where it was.
  if (IsIconic(timer)) {
    g_app.placeWhenRestored = 1;
    return;
  }
  const Point32 position = g_app.settings.position;
  Point32 at = position;
  Rect32 area;
  if (EditorOpen(g_app) && WorkAreaAt(position, &area)) {
    RECT rect;
    GetWindowRect(timer, &rect);
    at = FitInArea(position, rect.right - rect.left, rect.bottom - rect.top, area);
  }
  g_app.paneOffset = {at.x - position.x, at.y - position.y};
  MoveWindowTo(timer, at);
}
