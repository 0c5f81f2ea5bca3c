#include "window/editor_pane.h"

#include <windows.h>

#include "resources/resource.h"
#include "script/apply.h"
#include "script/layout.h"
#include "script/placement.h"
#include "script/script_file.h"
#include "window/commands.h"
#include "window/private_messages.h"
#include "window/string_message.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/script_view.h"

namespace {

constexpr UINT kMoveAndResize = SWP_NOZORDER | SWP_NOACTIVATE;
// Long lines stay unwrapped and scroll sideways with the caret.
constexpr DWORD kEditorStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
// Expanded with room for the text, grown with the font, at the window's DPI.
SIZE ExpandedSize() {
  const int dpi = TimerDpi();
  const Size32 size = PaneLayout(GuiFontHeight(dpi), MetricAt(SM_CXVSCROLL, dpi), MetricAt(SM_CYMINTRACK, dpi), dpi);
  return {size.width, size.height};
}

// The applied script's text, or the template when nothing has been applied.
const char* InitialEditorText() {
  if (g_app.scriptBuffer != nullptr) return g_app.scriptBuffer;
  LoadTableString(IDS_TEMPLATE, g_app.messageBuffer);
  return g_app.messageBuffer;
}

WNDPROC g_editControlProc = nullptr;  // the edit control's own procedure

// The editor's own keys: Ctrl+S applies and saves, Ctrl+Enter applies, F10 opens the
// program's menu (the menu key and Shift+F10 keep the edit control's own). True when key was one.
bool PaneKey(WPARAM key) {
  const bool control = KeyHeldForInput(VK_CONTROL);
  if (control && key == 'S') {
    // A password asked for the apply also covers the save that follows.
    if (MayRunCommand(IDM_APPLY)) ApplyAndSave();
  } else if (control && key == VK_RETURN) {
    DoCommand(IDM_APPLY);
  } else if (key == VK_F10 && !control && !KeyHeldForInput(VK_SHIFT)) {
    HWND timer = ToHwnd(g_app.mainWindow);
    PostMessageA(timer, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(timer), MAKELPARAM(-1, -1));
  } else {
    return false;
  }
  return true;
}

// The characters those keys would type (Ctrl+S, Ctrl+Enter's line feed) go nowhere.
bool PaneKeyCharacter(WPARAM character) { return character == 0x13 || character == '\n'; }

// Keyboard input reaches the edit control only while it can be seen: a closed pane takes
// no keystrokes, and its context menu does not open. Esc closes the pane, as the close box does.
LRESULT CALLBACK EditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && EditorOpen(g_app) && PaneKey(wParam)) return 0;
      break;
    case WM_KEYDOWN:
      if (!EditorOpen(g_app)) return 0;
      if (wParam == VK_ESCAPE) {
        PostMessageA(ToHwnd(g_app.mainWindow), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      if (PaneKey(wParam)) return 0;
      break;
    case WM_CHAR:
      if (!EditorOpen(g_app) || wParam == VK_ESCAPE || PaneKeyCharacter(wParam)) return 0;
      break;
    case WM_SYSKEYUP:
      // F10's release would otherwise enter the window menu.
      if (wParam == VK_F10 && !KeyHeldForInput(VK_SHIFT)) return 0;
      break;
    case WM_KEYUP:
    case WM_IME_CHAR:
    case WM_CONTEXTMENU:
      if (!EditorOpen(g_app)) return 0;
      break;
    default:
      break;
  }
  return CallWindowProcA(g_editControlProc, editor, message, wParam, lParam);
}

// The closed pane's control stays, but hidden and disabled, and the focus goes back to the
// timer window, so that nothing typed can reach it.
void PutPaneAway() {
  HWND editor = ToHwnd(g_app.editor);
  if (editor == nullptr) return;
  if (GetFocus() == editor) SetFocus(ToHwnd(g_app.mainWindow));
  EnableWindow(editor, FALSE);
  ShowWindow(editor, SW_HIDE);
}

bool g_refusalShown = false;  // the box that says no pane could hold the script is open

// Created empty and then filled: Wine cuts a long creation text (70 KB arrive as 6 KB). The
// limit is raised too, since typing stops at 30,000 characters by default.
bool CreateEditor(int width, int height) {
  HWND editor = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", kEditorStyle, 0, 0, width, height,
                                ToHwnd(g_app.mainWindow),
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_EDITOR)),
                                ToInstance(g_app.instance), nullptr);
  if (editor == nullptr) return false;
  g_app.editor = FromHwnd(editor);
  g_editControlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditorProc)));
  SendMessageA(editor, EM_SETLIMITTEXT, kLargestScriptBytes, 0);
  if (!FillEditor(InitialEditorText())) return false;
  // The text the pane starts with is not an edit, whatever the control makes of it.
  SendMessageA(editor, EM_SETMODIFY, 0, 0);
  g_app.paneEdited = 0;
  SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontAt(TimerDpi())), 1);
  INT tabStop = 8;  // dialog template units
  SendMessageA(editor, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
  return true;
}

// Where a timer window of width by height at topLeft goes: there, or as near as the work
// area of its monitor allows the whole window.
Point32 InSight(Point32 topLeft, int width, int height) {
  Rect32 area;
  return WorkAreaAt(topLeft, &area) ? FitInArea(topLeft, width, height, area) : topLeft;
}

// Set while the edit entry (which asked for a password, if any) grows the window.
bool g_growingForEntry = false;

}  // namespace

int LayoutEditor(std::uint32_t size) {
  HWND timer = ToHwnd(g_app.mainWindow);
  if (size == 0) {
    // Only the size (and to open, the place) changes here; the WM_SIZE that follows opens or
    // closes the pane, and a closing puts the window back.
    if (EditorOpen(g_app)) {
      ResizeWindow(timer, CompactTimerSize());
      return 1;
    }
    SIZE expanded = ExpandedSize();
    RECT rect;
    GetWindowRect(timer, &rect);
    const Point32 at = InSight({rect.left, rect.top}, expanded.cx, expanded.cy);
    g_growingForEntry = true;
    if (at.x == rect.left && at.y == rect.top) {
      ResizeWindow(timer, expanded);
    } else {
      g_app.paneOffset = {at.x - g_app.settings.position.x, at.y - g_app.settings.position.y};
      SetWindowPos(timer, nullptr, at.x, at.y, expanded.cx, expanded.cy, kMoveAndResize);
    }
    g_growingForEntry = false;
    return 1;
  }
  int width = LOWORD(size);
  int height = HIWORD(size);
  if (g_app.editor == kNoWindow) {
    if (!CreateEditor(width, height)) return 0;
  } else {
    HWND editor = ToHwnd(g_app.editor);
    ResizeWindow(editor, {width, height});
    EnableWindow(editor, TRUE);
    ShowWindow(editor, SW_SHOWNA);
  }
  // Posted: the handler acts only once OnSize has marked the pane open.
  if (!EditorCurrent(g_app)) {
    PostMessageA(ToHwnd(g_app.mainWindow), MSG_WRITE_BACK, AvoidLinePending(g_app), 0);
  }
  return 1;
}

int OnSize(std::uintptr_t kind, std::intptr_t clientSize) {
  std::uint32_t size = static_cast<std::uint32_t>(clientSize);
  if (kind == SIZE_MINIMIZED) {
    g_app.uiMode = 0;  // the pane counts as closed and a grace countdown ends
    PutPaneAway();
  } else if (HIWORD(size) == 0) {
    g_app.uiMode &= ~kUiEditorOpen;
    PutPaneAway();
    // Back where the user had the window before the pane moved it into sight.
    if (g_app.paneOffset.x != 0 || g_app.paneOffset.y != 0) PlaceTimerWindow();
  } else if (LayoutEditor(size) != 0) {
    SetFocus(ToHwnd(g_app.editor));
    g_app.uiMode |= kUiEditorOpen;
  } else {
    // Not from inside this resize: the window shrinks back once it is over.
    PostMessageA(ToHwnd(g_app.mainWindow), MSG_PANE_REFUSED, 0, 0);
  }
  return 0;
}

int OnGetMinMaxInfo(std::intptr_t info) {
  // With a password the pane opens by its entry only: dragged open, it would hold the end off.
  if (PasswordHeld(g_app.settings) && !EditorOpen(g_app) && !g_growingForEntry) {
    reinterpret_cast<MINMAXINFO*>(info)->ptMaxTrackSize.y = CompactTimerSize().cy;
  }
  return 0;
}

int OnPaneRefused() {
  if (g_refusalShown) return 0;  // a drag of the frame asks at every step
  HWND timer = ToHwnd(g_app.mainWindow);
  RECT client{};
  if (GetClientRect(timer, &client) && client.bottom > 0) {
    ResizeWindow(timer, CompactTimerSize());
  }
  g_refusalShown = true;
  ShowStringMessage(IDS_PANE_CANNOT_HOLD, kRefusalBoxType);
  g_refusalShown = false;
  return 0;
}

int OnSetFocus() {
  if (EditorOpen(g_app)) SetFocus(ToHwnd(g_app.editor));
  return 0;
}

int OnEditorCommand(std::uintptr_t wParam) {
  if (LOWORD(wParam) != IDC_EDITOR || HIWORD(wParam) != EN_CHANGE) return 0;
  // Text the program puts in (a load) leaves the control's modified flag clear: not an edit.
  if (SendMessageA(ToHwnd(g_app.editor), EM_GETMODIFY, 0, 0) != 0) g_app.paneEdited = 1;
  return 0;
}

int OnDpiChanged(std::uintptr_t newDpi, std::intptr_t suggested) {
  const int dpi = HIWORD(newDpi);
  const RECT* rect = reinterpret_cast<const RECT*>(suggested);
  HWND timer = ToHwnd(g_app.mainWindow);
  // A compact window keeps no client area: a suggested size a pixel too high would open the pane.
  const SIZE suggestedSize = {rect->right - rect->left, rect->bottom - rect->top};
  const SIZE size = EditorOpen(g_app) ? suggestedSize : CompactTimerSizeAt(dpi);
  SetWindowPos(timer, nullptr, rect->left, rect->top, size.cx, size.cy, kMoveAndResize);
  if (g_app.editor != kNoWindow) {
    SendMessageA(ToHwnd(g_app.editor), WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontAt(dpi)), 1);
  }
  return 0;
}
