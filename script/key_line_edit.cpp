/*
 * Works out on plain buffers how one setting is written back into the script text. FormatKeyValue
 * makes the value, and PlanKeyLineEdit finds the line to replace, or a place for a new one, and
 * builds the new line. PositionAfterEdit and CharacterOffset then carry a position over such an
 * edit and turn bytes into characters.
 */
#include "script/key_line_edit.h"

#include <cstring>

#include "script/paths.h"
#include "script/settings.h"
#include "script/text.h"

namespace {

constexpr std::size_t kKeyLength = 4;  // two double-byte characters
constexpr std::size_t kLineBufferSize = 108;

bool IsKeyLine(const char* line, int length, const char* key) {
  // The length test comes first, so a line too short to hold the key is not compared.
  return length >= 1 + static_cast<int>(kKeyLength) && line[0] == ':' &&
         SameKey(line + 1, key);
}

// ":" key ":" value, with CR LF before it (when it must start a line of its own) and after it.
void BuildKeyLine(char* out, const char* key, const char* value, bool lineBreakBefore,
                  bool lineBreakAfter) {
  char* p = out;
  if (lineBreakBefore) p = CopyString(p, "\r\n");
  *p++ = ':';
  std::memcpy(p, key, kKeyLength);
  p += kKeyLength;
  *p++ = ':';
  // The bound is the room kKeyLineSize sets aside for the value, so a longer value cannot push the
  // closing CR LF out of the buffer.
  p += CopyBounded(p, kKeyValueSize, value);
  if (lineBreakAfter) p = CopyString(p, "\r\n");
  *p = '\0';
}

}  // namespace

// Each key but the position is written as the avoidance switch; when that is off, the value is
// empty and the line ends at its second colon.
void FormatKeyValue(const char* key, const Settings& settings, char* out, std::size_t capacity) {
  if (SameKey(key, kKeyPosition)) {
    char text[kKeyValueSize];
    char* p = WriteSignedDecimal(text, settings.position.x);
    *p++ = ',';
    *WriteSignedDecimal(p, settings.position.y) = '\0';
    CopyBounded(out, capacity, text);
  } else {
    CopyBounded(out, capacity, AvoidanceOn(settings) ? "ON" : "");
  }
}

void PlanKeyLineEdit(const char* text, const char* key, const char* value, KeyLineEdit* edit) {
  char line[kLineBufferSize];
  const char* cursor = text;
  const char* found = nullptr;
  int foundLength = 0;
  // The header line never counts as a key line, as on apply; later lines override earlier.
  for (bool header = true;; header = false) {
    // Taken before ReadScriptLine moves the cursor, because the edit needs an offset into text,
    // not into the copy in line.
    const char* lineStart = cursor;
    int length = ReadScriptLine(&cursor, line, sizeof line);
    if (length < 0) break;
    if (!header && IsKeyLine(line, length, key)) {
      found = lineStart;
      foundLength = length;
    }
  }
  if (found != nullptr) {
    edit->start = static_cast<std::size_t>(found - text);
    edit->length = static_cast<std::size_t>(foundLength);
    BuildKeyLine(edit->text, key, value, false, false);
    return;
  }
  const char* firstLineFeed = std::strchr(text, '\n');
  // In "A\r\nB" the line feed is at 2, so the new line goes in at 3, before B. In a lone "A" it
  // goes in at 1, with a CR LF of its own in front.
  edit->start = firstLineFeed != nullptr ? static_cast<std::size_t>(firstLineFeed + 1 - text) : std::strlen(text);
  edit->length = 0;
  // Without a line feed the new line would be glued to the header line and never read.
  BuildKeyLine(edit->text, key, value, firstLineFeed == nullptr && edit->start > 0, true);
}

std::size_t PositionAfterEdit(std::size_t position, std::size_t start, std::size_t removed,
                              std::size_t inserted) {
  // With start 10, 8 units removed and 5 inserted, 20 becomes 17, 14 stays 14 and 17 becomes 15,
  // the end of the new line. A position exactly at an insertion point stays before the inserted
  // text.
  if (position <= start) return position;
  if (position >= start + removed) return position - removed + inserted;
  std::size_t column = position - start;
  return start + (column < inserted ? column : inserted);
}

std::size_t CharacterOffset(const char* text, std::size_t byteOffset) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t characters = 0;
  std::size_t n = 0;
  while (n < byteOffset && s[n] != '\0') {
    // A lead byte right before the NUL counts as one byte, so the scan cannot step over the end.
    // An offset inside a double-byte character counts that character whole.
    n += (IsSjisLeadByte(s[n]) && s[n + 1] != '\0') ? 2 : 1;
    ++characters;
  }
  return characters;
}
