#include "script/key_line_edit.h"

#include <cstring>

#include "script/paths.h"
#include "script/settings.h"
#include "script/text.h"

namespace {

constexpr std::size_t kKeyLength = 4;  // two double-byte characters
constexpr std::size_t kLineBufferSize = 108;

bool IsKeyLine(const char* line, int length, const char* key) {
  return length >= 1 + static_cast<int>(kKeyLength) && line[0] == ':' &&
         std::memcmp(line + 1, key, kKeyLength) == 0;
}

// End of the excerpt, moved back before a lead byte whose second byte was cut off.
std::size_t WholeCharacterEnd(const char* text) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t n = 0;
  while (s[n] != '\0') {
    if (IsSjisLeadByte(s[n])) {
      if (s[n + 1] == '\0') break;
      n += 2;
    } else {
      ++n;
    }
  }
  return n;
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
  p += CopyBounded(p, kKeyValueSize, value);
  if (lineBreakAfter) p = CopyString(p, "\r\n");
  *p = '\0';
}

}  // namespace

void FormatKeyValue(const char* key, const Settings& settings, char* out, std::size_t capacity) {
  if (std::memcmp(key, kKeyPosition, kKeyLength) == 0) {
    char text[kKeyValueSize];
    char* p = WriteSignedDecimal(text, settings.position.x);
    *p++ = ',';
    *WriteSignedDecimal(p, settings.position.y) = '\0';
    CopyBounded(out, capacity, text);
  } else {
    CopyBounded(out, capacity, AvoidanceOn(settings) ? "ON" : "");
  }
}

void PlanKeyLineEdit(const char* excerpt, bool wholeText, const char* key, const char* value,
                     KeyLineEdit* edit) {
  char line[kLineBufferSize];
  const char* cursor = excerpt;
  for (;;) {
    const char* lineStart = cursor;
    int length = ReadScriptLine(&cursor, line, sizeof line);
    if (length < 0) break;
    if (!IsKeyLine(line, length, key)) continue;
    bool lineEnded = cursor != lineStart && cursor[-1] == '\n';
    // A key line cut off by the excerpt's end has more bytes in the control than we know
    // of: replacing the known part would leave the old value's tail behind.
    if (!lineEnded && !wholeText) break;
    edit->start = static_cast<std::size_t>(lineStart - excerpt);
    edit->length = static_cast<std::size_t>(length);
    BuildKeyLine(edit->text, key, value, false, false);
    return;
  }
  const char* firstLineFeed = std::strchr(excerpt, '\n');
  edit->start = firstLineFeed != nullptr ? static_cast<std::size_t>(firstLineFeed + 1 - excerpt)
                                         : WholeCharacterEnd(excerpt);
  edit->length = 0;
  // Without a line feed the new line would be glued to the header line and never read.
  BuildKeyLine(edit->text, key, value, firstLineFeed == nullptr && edit->start > 0, true);
}

std::size_t CharacterOffset(const char* text, std::size_t byteOffset) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t characters = 0;
  std::size_t n = 0;
  while (n < byteOffset && s[n] != '\0') {
    n += (IsSjisLeadByte(s[n]) && s[n + 1] != '\0') ? 2 : 1;
    ++characters;
  }
  return characters;
}
