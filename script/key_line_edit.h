// Rewriting one key line of the editor text: the text edit, apart from the edit control.
#pragma once
#include <cstddef>

#include "script/app_state.h"

// The part of the editor text the write-back looks at: WM_GETTEXT with room for 127 bytes.
constexpr std::size_t kWriteBackExcerptSize = 127;

// A key's value with its NUL; the longest is "-2147483648,-2147483648".
constexpr std::size_t kKeyValueSize = 24;
// A new key line: CR LF, ":" key ":", the value (its NUL counted there), CR LF.
constexpr std::size_t kKeyLineSize = 2 + 6 + kKeyValueSize + 2;

// The value written for key (four Shift-JIS bytes): the position as "x,y" for 位置,
// otherwise "ON" while avoidance is on or sunk and nothing while it is off.
void FormatKeyValue(const char* key, const Settings& settings, char* out, std::size_t capacity);

// One replacement in the editor text, in byte offsets of the excerpt.
struct KeyLineEdit {
  std::size_t start;            // first byte replaced, or the insertion point
  std::size_t length;           // bytes replaced: the key line without its CR LF; 0 inserts
  char text[kKeyLineSize];      // the new line; an inserted one ends with CR LF
};

// Plans the write-back of key = value over excerpt, the first bytes of the editor text
// (wholeText: nothing of the text lies beyond it). The first line that starts with ":" and
// key is replaced; without one the new line is inserted as the second line.
void PlanKeyLineEdit(const char* excerpt, bool wholeText, const char* key, const char* value,
                     KeyLineEdit* edit);

// Number of characters in the first byteOffset bytes of text, a double-byte character
// counting once: the position an edit control that counts characters uses.
std::size_t CharacterOffset(const char* text, std::size_t byteOffset);
