#include "window/popup_menu.h"

#include <windows.h>

#include "resources/resource.h"
#include "window/commands.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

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
  ReplyMessage(0);  // a sender such as the taskbar need not wait while the menu is open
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

int OnInitMenuPopup(WindowHandle window, void* shown) {
  HMENU menu = ToMenu(shown);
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
  if ((command & 0xFFF0) != SC_CLOSE) {
    return DefWindowProcA(ToHwnd(window), WM_SYSCOMMAND, command, lParam);
  }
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
