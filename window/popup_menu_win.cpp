#include "window/popup_menu.h"

#include <windows.h>
#include <windowsx.h>

#include "resources/resource.h"
#include "window/commands.h"
#include "window/guarded_entries.h"
#include "window/string_message.h"
#include "window/time_tip.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/script_view.h"

namespace {

constexpr DWORD kButtonPoll = 17;   // ms between looks at the right button

// The entry's text from the string table, keeping its id; the text goes through messageBuffer.
void SetEntryText(HMENU menu, UINT id, UINT stringId, UINT state) {
  LoadTableString(stringId, g_app.messageBuffer);
  ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING | state, id, g_app.messageBuffer);
}

bool EditorTextModified() {
  HWND editor = ToHwnd(g_app.editor);
  return editor != nullptr && SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0;
}

void Highlight(WindowHandle window, bool lit) {
  if (window != kNoWindow) PostMessageA(ToHwnd(window), WM_NCACTIVATE, lit ? TRUE : FALSE, 0);
}

}  // namespace

int OnPopupMenuRequest(WindowHandle window, std::intptr_t screenPoint) {
  ReplyMessage(0);
  HideTimeTip();  // a sender such as the taskbar need not wait while the menu is open
  // The menu takes its choice with the left button; opening it under a held right button
  // would let the release pick an entry.
  while (KeyHeld(VK_RBUTTON)) Sleep(kButtonPoll);
  const int x = static_cast<short>(LOWORD(screenPoint));  // negative left of the primary monitor
  const int y = static_cast<short>(HIWORD(screenPoint));
  g_app.uiMode |= kUiMenuOpen;
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(ToMenu(g_app.popupMenu), TPM_RETURNCMD, x, y, 0, ToHwnd(window), nullptr));
  g_app.uiMode &= ~kUiMenuOpen;
  DoCommand(command);
  return 0;
}

std::intptr_t OnContextMenu(WindowHandle window, std::uintptr_t wParam, std::intptr_t screenPoint) {
  const bool fromKeyboard = GET_X_LPARAM(screenPoint) == -1 && GET_Y_LPARAM(screenPoint) == -1;
  if (!fromKeyboard) return DefWindowProcA(ToHwnd(window), WM_CONTEXTMENU, wParam, screenPoint);
  // A request for another window (a child that passed its own on) is not the timer's.
  if (wParam != window) return 0;
  const Point32 corner = PopupPlace(0, 0);
  return OnPopupMenuRequest(window, MAKELPARAM(corner.x, corner.y));
}

std::intptr_t OnMenuKey(WindowHandle window, unsigned message, std::uintptr_t key, std::intptr_t lParam) {
  if (key != VK_F10 || !KeyHeldForInput(VK_SHIFT)) return DefWindowProcA(ToHwnd(window), message, key, lParam);
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    PostMessageA(ToHwnd(window), WM_CONTEXTMENU, window, MAKELPARAM(-1, -1));
  }
  return 0;
}

int OnInitMenuPopup(WindowHandle window, void* shown) {
  HMENU menu = ToMenu(shown);
  // The time left to a clock-time end changes by the second.
  if (g_app.session.endLocal != 0) UpdateTimeMenuItems();
  const bool minimised = IsIconic(ToHwnd(window)) != FALSE;
  SetEntryText(menu, IDM_EDITOR, EditorOpen(g_app) ? IDS_CLOSE_TEXT : IDS_EDIT_SETTINGS,
               minimised ? MF_GRAYED : MF_ENABLED);
  SetEntryText(menu, IDM_MINIMIZE, minimised ? IDS_RESTORE : IDS_MINIMIZE, MF_ENABLED);
  const bool saveable = !NothingApplied(g_app) && g_app.currentScriptPath[0] != '\0';
  EnableMenuEntry(menu, IDM_SAVE, saveable);
  EnableMenuEntry(menu, IDM_APPLY, EditorTextModified());
  CheckMenuEntry(menu, IDM_AVOID, AvoidanceOn(g_app.settings));
  CheckMenuEntry(menu, IDM_CLOSE_WITH, g_app.closeWithWindow != kNoWindow);
  return 0;
}

int OnMenuSelect(std::uintptr_t selection) {
  const UINT entry = LOWORD(selection);
  const WindowHandle watched = g_app.monitoredWindow;
  // Unbound, the entry refers to the window it would bind.
  const WindowHandle bindTarget =
      g_app.closeWithWindow != kNoWindow ? g_app.closeWithWindow : g_app.lastForeground;
  // One window named by both entries is lit while either is under the cursor, posted once.
  if (watched == bindTarget) {
    Highlight(watched, entry == IDM_MONITOR_ITEM || entry == IDM_CLOSE_WITH);
    return 0;
  }
  Highlight(watched, entry == IDM_MONITOR_ITEM);
  Highlight(bindTarget, entry == IDM_CLOSE_WITH);
  return 0;
}

std::intptr_t OnSysCommand(WindowHandle window, std::uintptr_t command, std::intptr_t lParam) {
  // The low four bits of a system command are the system's own.
  const std::uintptr_t system = command & 0xFFF0;
  if (system == SC_MINIMIZE && !MayRunCommand(kCommandSystemMinimize)) return 0;
  if (system != SC_CLOSE) return DefWindowProcA(ToHwnd(window), WM_SYSCOMMAND, command, lParam);
  if (!MayRunCommand(kCommandCloseBox)) return 0;
  if (EditorOpen(g_app)) {
    DoCommand(IDM_EDITOR);
  } else {
    ExitByHand("close command");
  }
  return 0;
}

int OnHelp() {
  DoCommand(IDM_USAGE);
  return 0;
}
