// Windows only: defined in key_write_back_win.cpp.
// Keeping the editor text's key lines in step with the window.
#pragma once
#include <cstdint>

// Rewrites (or inserts) the line of key (位置 or 回避, four Shift-JIS bytes) in the editor
// text from the settings; nothing while the pane is closed.
void WriteBackKey(const char* key);

// MSG_WRITE_BACK: the position line, then the avoid line when wParam is nonzero. Returns 0.
int OnWriteBack(std::uintptr_t wParam);
