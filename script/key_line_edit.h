// Rewriting one key line of the editor text: the text edit, apart from the edit control.
#pragma once
#include <cstddef>

#include "script/app_state.h"
#include "script/password.h"

// A key's value with its NUL; the longest is a password line.
constexpr std::size_t kKeyValueSize = kPasswordLineSize;
// A new key line: CR LF, ":" key ":", the value (its NUL counted there), CR LF.
constexpr std::size_t kKeyLineSize = 2 + 6 + kKeyValueSize + 2;

// The value written for key (four Shift-JIS bytes): the position as "x,y" for 位置,
// otherwise "ON" while avoidance is on or sunk and nothing while it is off.
void FormatKeyValue(const char* key, const Settings& settings, char* out, std::size_t capacity);

// One replacement in the editor text, in byte offsets.
struct KeyLineEdit {
  std::size_t start;            // first byte replaced, or the insertion point
  std::size_t length;           // bytes replaced: the key line without its CR LF; 0 inserts
  char text[kKeyLineSize];      // the new line; an inserted one ends with CR LF
};

// Plans the write-back of key = value over the whole editor text (not empty). The line an apply reads
// the key from is replaced: the last line after the header that starts with ":" and key.
// Without one the new line is inserted as the second line (at the end, on a line of its
// own, when the text has no line feed).
void PlanKeyLineEdit(const char* text, const char* key, const char* value, KeyLineEdit* edit);

// Where a position of the text (a caret or a selection end) lies after an edit that replaced
// removed units from start on with inserted units. Before the edit it stays; behind it, it
// moves with the text; inside the replaced line it keeps its column as far as the new line
// reaches.
std::size_t PositionAfterEdit(std::size_t position, std::size_t start, std::size_t removed,
                              std::size_t inserted);

// Number of characters in the first byteOffset bytes of text, a double-byte character
// counting once: the position an edit control that counts characters uses.
std::size_t CharacterOffset(const char* text, std::size_t byteOffset);
