// Windows only: defined in key_write_back_win.cpp.
// Keeping the editor text's key lines in step with the window.
#pragma once
#include <cstdint>

// Rewrites the line of key (位置 or 回避, four Shift-JIS bytes) that an apply would read in
// the editor text, or inserts one, from the settings; the user's caret, selection and view stay
// on their text. Nothing while the pane is closed.
void WriteBackKey(const char* key);

// The same for any key with the value given; false while the pane is closed.
bool WriteKeyLine(const char* key, const char* value);

// MSG_WRITE_BACK: the position line, then the avoid line when wParam is nonzero. Returns 0.
int OnWriteBack(std::uintptr_t wParam);
