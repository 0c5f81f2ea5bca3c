#include "window/key_write_back.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "script/key_line_edit.h"
#include "script/script_buffer.h"
#include "script/settings.h"
#include "win32/win32_handles.h"
#include "window/script_view.h"

namespace {

// WM_GETTEXT counts bytes. EM_SETSEL of an ANSI edit control counts bytes on Windows but
// characters under Wine, where a double-byte character is one position. Selecting the
// whole text tells which: its end matches the byte length only when positions are bytes.
bool PositionsCountCharacters(HWND editor, std::size_t textBytes) {
  SendMessageA(editor, EM_SETSEL, 0, -1);
  DWORD selectionEnd = 0;
  SendMessageA(editor, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  return static_cast<std::size_t>(selectionEnd) != textBytes;
}

// The user's selection and view before the edit, to be put back after it.
struct EditorView {
  DWORD selectionStart;
  DWORD selectionEnd;
  LRESULT firstVisibleLine;
  LRESULT firstVisibleX;  // x of the first visible line's first character: the sideways scroll
};

LRESULT FirstVisibleX(HWND editor, LRESULT line) {
  LRESULT index = SendMessageA(editor, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  return static_cast<short>(LOWORD(SendMessageA(editor, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0)));
}

EditorView SaveView(HWND editor) {
  EditorView view{};
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&view.selectionStart),
               reinterpret_cast<LPARAM>(&view.selectionEnd));
  view.firstVisibleLine = SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
  view.firstVisibleX = FirstVisibleX(editor, view.firstVisibleLine);
  return view;
}

int AverageCharWidth(HWND editor) {
  HDC dc = GetDC(editor);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(editor, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(editor, dc);
  return metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 1;
}

// Puts the selection back where the edit moved it, and the view back on the same lines
// (one further down when a line was inserted above them) and the same sideways scroll.
void RestoreView(HWND editor, const EditorView& view, std::size_t start, std::size_t removed,
                 std::size_t inserted, bool lineInserted) {
  std::size_t from = PositionAfterEdit(view.selectionStart, start, removed, inserted);
  std::size_t to = PositionAfterEdit(view.selectionEnd, start, removed, inserted);
  SendMessageA(editor, EM_SETSEL, from, static_cast<LPARAM>(to));
  LRESULT editLine = SendMessageA(editor, EM_LINEFROMCHAR, start, 0);
  LRESULT wantedLine = view.firstVisibleLine + (lineInserted && editLine <= view.firstVisibleLine ? 1 : 0);
  LRESULT lines = wantedLine - SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
  LRESULT columns = (view.firstVisibleX - FirstVisibleX(editor, wantedLine - lines)) / AverageCharWidth(editor);
  if (lines != 0 || columns != 0) SendMessageA(editor, EM_LINESCROLL, static_cast<WPARAM>(-columns), lines);
}

WPARAM ControlPosition(const char* text, std::size_t byteOffset, bool countsCharacters) {
  return countsCharacters ? CharacterOffset(text, byteOffset) : byteOffset;
}

}  // namespace

void WriteBackKey(const char* key) {
  if (!EditorOpen(g_app)) return;
  HWND editor = ToHwnd(g_app.editor);
  char* text = TakeEditorText();
  if (text == nullptr) return;
  std::size_t textBytes = std::strlen(text);

  char value[kKeyValueSize];
  FormatKeyValue(key, g_app.settings, value, sizeof value);
  KeyLineEdit edit;
  PlanKeyLineEdit(text, key, value, &edit);

  EditorView view = SaveView(editor);
  bool countsCharacters = PositionsCountCharacters(editor, textBytes);
  WPARAM start = ControlPosition(text, edit.start, countsCharacters);
  WPARAM end = ControlPosition(text, edit.start + edit.length, countsCharacters);
  WPARAM inserted = ControlPosition(edit.text, std::strlen(edit.text), countsCharacters);
  FreeScriptText(text);
  const int edited = g_app.paneEdited;  // the rewrite is the window's, not the user's
  SendMessageA(editor, EM_SETSEL, start, static_cast<LPARAM>(end));
  // wParam 0: the rewrite is not offered for undo.
  SendMessageA(editor, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(edit.text));
  g_app.paneEdited = edited;
  RestoreView(editor, view, start, end - start, inserted, edit.length == 0);
}

int OnWriteBack(std::uintptr_t wParam) {
  WriteBackKey(kKeyPosition);
  if (wParam != 0) WriteBackKey(kKeyAvoid);
  return 0;
}
