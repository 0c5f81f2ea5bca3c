#include "window/key_write_back.h"

#include <windows.h>

#include <cstddef>

#include "script/settings.h"
#include "script/key_line_edit.h"
#include "win32/win32_handles.h"

namespace {

// WM_GETTEXT counts bytes. EM_SETSEL of an ANSI edit control counts bytes on Windows but
// characters under Wine, where a double-byte character is one position. Selecting the
// whole text tells which: its end matches the byte length only when positions are bytes.
bool PositionsCountCharacters(HWND editor, LRESULT textBytes) {
  SendMessageA(editor, EM_SETSEL, 0, -1);
  DWORD selectionEnd = 0;
  SendMessageA(editor, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  return static_cast<LRESULT>(selectionEnd) != textBytes;
}

WPARAM ControlPosition(const char* excerpt, std::size_t byteOffset, bool countsCharacters) {
  return countsCharacters ? CharacterOffset(excerpt, byteOffset) : byteOffset;
}

}  // namespace

void WriteBackKey(const char* key) {
  if (!EditorOpen(g_app)) return;
  HWND editor = ToHwnd(g_app.editor);
  char* excerpt = g_app.lineBuffer;
  LRESULT copied = SendMessageA(editor, WM_GETTEXT, kWriteBackExcerptSize,
                                reinterpret_cast<LPARAM>(excerpt));
  if (copied <= 0) return;
  LRESULT textBytes = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);

  char value[kKeyValueSize];
  FormatKeyValue(key, g_app.settings, value, sizeof value);
  KeyLineEdit edit;
  PlanKeyLineEdit(excerpt, textBytes <= copied, key, value, &edit);

  bool countsCharacters = PositionsCountCharacters(editor, textBytes);
  SendMessageA(editor, EM_SETSEL, ControlPosition(excerpt, edit.start, countsCharacters),
               static_cast<LPARAM>(ControlPosition(excerpt, edit.start + edit.length, countsCharacters)));
  // wParam 0: the rewrite is not offered for undo.
  SendMessageA(editor, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(edit.text));
}

int OnWriteBack(std::uintptr_t wParam) {
  WriteBackKey(kKeyPosition);
  if (wParam != 0) WriteBackKey(kKeyAvoid);
  return 0;
}
