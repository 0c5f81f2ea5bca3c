#include "window/popup_menu.h"

#include <windows.h>
#include <windowsx.h>

#include "resources/resource.h"
#include "script/apply.h"
#include "window/commands.h"
#include "window/string_message.h"
#include "window/time_tip.h"
#include "win32/win32_handles.h"

namespace {

constexpr DWORD kButtonPoll = 17;   // ms between looks at the right button
constexpr int kMenuTextLimit = 120;

bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// The entry's text from the string table, keeping its id; the text goes through messageBuffer.
void SetEntryText(HMENU menu, UINT id, UINT stringId, UINT state) {
  if (LoadStringA(ToInstance(g_app.instance), stringId, g_app.messageBuffer, kMenuTextLimit) <= 0) {
    g_app.messageBuffer[0] = '\0';
  }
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
  while (KeyDown(VK_RBUTTON)) Sleep(kButtonPoll);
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
  const Point32 corner = PopupOrigin();
  return OnPopupMenuRequest(window, MAKELPARAM(corner.x, corner.y));
}

std::intptr_t OnMenuKey(WindowHandle window, unsigned message, std::uintptr_t key, std::intptr_t lParam) {
  const bool menuKey = key == VK_APPS || (key == VK_F10 && KeyDown(VK_SHIFT));
  if (!menuKey) return DefWindowProcA(ToHwnd(window), message, key, lParam);
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    PostMessageA(ToHwnd(window), WM_CONTEXTMENU, key, MAKELPARAM(-1, -1));
  }
  return 0;
}

int OnInitMenuPopup(WindowHandle window, void* shown) {
  HMENU menu = ToMenu(shown);
  // The time left to a clock-time end changes by the second.
  if (g_app.session.endLocal != 0) UpdateTimeMenuItems();
  const bool minimised = IsIconic(ToHwnd(window)) != FALSE;
  SetEntryText(menu, IDM_EDITOR, (g_app.uiMode & kUiEditorOpen) != 0 ? IDS_CLOSE_TEXT : IDS_EDIT_SETTINGS,
               minimised ? MF_GRAYED : MF_ENABLED);
  SetEntryText(menu, IDM_MINIMIZE, minimised ? IDS_RESTORE : IDS_MINIMIZE, MF_ENABLED);
  const bool saveable = (g_app.syncFlags & kSyncNothingApplied) == 0 && g_app.currentScriptPath[0] != '\0';
  EnableMenuItem(menu, IDM_SAVE, MF_BYCOMMAND | (saveable ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu, IDM_APPLY, MF_BYCOMMAND | (EditorTextModified() ? MF_ENABLED : MF_GRAYED));
  // Bit 3 is set for both "on" states, 8 and -1 (sunk).
  const bool avoiding = (g_app.settings.avoidState & kAvoidOn) != 0;
  CheckMenuItem(menu, IDM_AVOID, MF_BYCOMMAND | (avoiding ? MF_CHECKED : MF_UNCHECKED));
  const bool bound = g_app.closeWithWindow != kNoWindow;
  CheckMenuItem(menu, IDM_CLOSE_WITH, MF_BYCOMMAND | (bound ? MF_CHECKED : MF_UNCHECKED));
  return 0;
}

int OnMenuSelect(std::uintptr_t selection) {
  const UINT entry = LOWORD(selection);
  Highlight(g_app.monitoredWindow, entry == IDM_MONITOR_ITEM);
  // Unbound, the entry refers to the window it would bind.
  const WindowHandle bindTarget =
      g_app.closeWithWindow != kNoWindow ? g_app.closeWithWindow : g_app.lastForeground;
  Highlight(bindTarget, entry == IDM_CLOSE_WITH);
  return 0;
}

std::intptr_t OnSysCommand(WindowHandle window, std::uintptr_t command, std::intptr_t lParam) {
  // The low four bits of a system command are the system's own.
  if ((command & 0xFFF0) != SC_CLOSE) {
    return DefWindowProcA(ToHwnd(window), WM_SYSCOMMAND, command, lParam);
  }
  DoCommand((g_app.uiMode & kUiEditorOpen) != 0 ? IDM_EDITOR : IDM_EXIT);
  return 0;
}

int OnHelp() {
  DoCommand(IDM_USAGE);
  return 0;
}
