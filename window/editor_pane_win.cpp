#include "window/editor_pane.h"

#include <windows.h>

#include <cstdlib>

#include "resources/resource.h"
#include "window/private_messages.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

namespace {

// Long lines stay unwrapped and scroll sideways with the caret.
constexpr DWORD kEditorStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
constexpr int kFallbackFontHeight = 15;

int GuiFontHeight() {
  LOGFONTA font;
  if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0) {
    return kFallbackFontHeight;
  }
  return std::abs(static_cast<int>(font.lfHeight));
}

// Compact, or expanded with room for the text, grown with the font.
SIZE TargetSize(bool expanded) {
  if (!expanded) return CompactTimerSize();
  int v = 12 * GuiFontHeight();
  return {GetSystemMetrics(SM_CXVSCROLL) + 2 * v + 12, GetSystemMetrics(SM_CYMINTRACK) + v + 4};
}

// The applied script's text, or the template when nothing has been applied.
const char* InitialEditorText() {
  if (g_app.scriptBuffer != nullptr) return g_app.scriptBuffer;
  LoadTableString(IDS_TEMPLATE, g_app.messageBuffer);
  return g_app.messageBuffer;
}

bool CreateEditor(int width, int height) {
  HWND editor = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", InitialEditorText(), kEditorStyle, 0, 0,
                                width, height, ToHwnd(g_app.mainWindow),
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_EDITOR)),
                                ToInstance(g_app.instance), nullptr);
  if (editor == nullptr) return false;
  g_app.editor = FromHwnd(editor);
  // Some edit controls count their creation text as an edit; it is not one.
  SendMessageA(editor, EM_SETMODIFY, 0, 0);
  SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 1);
  INT tabStop = 8;  // dialog template units
  SendMessageA(editor, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
  return true;
}

}  // namespace

int LayoutEditor(std::uint32_t size) {
  if (size == 0) {
    // Only the size changes here; the WM_SIZE that follows opens or closes the pane.
    SIZE target = TargetSize(!EditorOpen(g_app));
    SetWindowPos(ToHwnd(g_app.mainWindow), nullptr, 0, 0, target.cx, target.cy, kResizeOnly);
    return 1;
  }
  int width = LOWORD(size);
  int height = HIWORD(size);
  if (g_app.editor == kNoWindow) {
    if (!CreateEditor(width, height)) return 0;
  } else {
    SetWindowPos(ToHwnd(g_app.editor), nullptr, 0, 0, width, height, kResizeOnly);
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
  } else if (HIWORD(size) == 0) {
    g_app.uiMode &= ~kUiEditorOpen;
  } else if (LayoutEditor(size) != 0) {
    SetFocus(ToHwnd(g_app.editor));
    g_app.uiMode |= kUiEditorOpen;
  }
  return 0;
}

int OnSetFocus() {
  if (EditorOpen(g_app)) SetFocus(ToHwnd(g_app.editor));
  return 0;
}
