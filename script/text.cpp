/*
 * Cuts script text into lines, converts values to numbers and writes numbers as digits.
 * ReadScriptLine advances the caller's cursor, and ParseValue takes one value at a time. The two
 * Write functions return the end of what they wrote, without a terminator, so that FormatElapsed
 * can chain its pieces.
 */
#include "script/text.h"

#include "script/paths.h"

int ReadScriptLine(const char** cursor, char* out, std::size_t capacity) {
  const char* start = *cursor;
  if (*start == '\0') {
    if (capacity > 0) out[0] = '\0';
    // An empty line returns 0, so a loop over the text must stop on -1 alone.
    return -1;
  }
  const char* end = start;
  while (*end != '\0' && *end != '\n') ++end;
  std::size_t length = static_cast<std::size_t>(end - start);
  if (*end == '\n') {
    *cursor = end + 1;
    if (length > 0 && end[-1] == '\r') --length;
  } else {
    *cursor = end;
  }
  if (capacity > 0) {
    std::size_t stored = length < capacity - 1 ? length : capacity - 1;
    for (std::size_t i = 0; i < stored; ++i) out[i] = start[i];
    out[stored] = '\0';
  }
  return static_cast<int>(length);
}

// Digits collect in the current slot; a colon moves on, at most to slot 2, and a comma selects
// slot 3. So 1:30 gives 1 * 60 + 30 = 90, and 200,120 gives 120 in the high half and 200 in the
// low.
std::int32_t ParseValue(const char* text) {
  // Unsigned slots give the wrapping 32-bit arithmetic without overflow faults.
  std::uint32_t slot[4] = {0, 0, 0, 0};
  int index = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* begin = p;
  while (*p != '\0') {
    if (*p >= '0' && *p <= '9') {
      const unsigned char* runStart = p;
      while (*p >= '0' && *p <= '9') {
        slot[index] = slot[index] * 10u + static_cast<std::uint32_t>(*p - '0');
        ++p;
        // Keeping the run whole matters after a minus: "-1 2" is negated once, as 12, where two
        // runs would give -1 * 10 + 2 = -8.
        if (*p == ' ' && p[1] >= '0' && p[1] <= '9') ++p;  // "1 2" reads as 12
      }
      if (runStart != begin && runStart[-1] == '-') slot[index] = 0u - slot[index];
      continue;
    }
    if (*p == ',') {
      index = 3;
    } else if (*p == ':') {
      if (index < 2) ++index; else index = 2;
    }
    ++p;
  }
  std::uint32_t result;
  switch (index) {
    case 0: result = slot[0]; break;
    case 1: result = slot[0] * 60u + slot[1]; break;
    case 2: result = (slot[0] * 60u + slot[1]) * 60u + slot[2]; break;
    default: result = (slot[3] << 16) | (slot[0] & 0xFFFFu); break;
  }
  return static_cast<std::int32_t>(result);
}

char* WriteDecimal(char* out, std::uint32_t value, int width, char pad) {
  char digits[10];
  int count = 0;
  // The do loop lets 0 produce one digit; digits come lowest first and are reversed below.
  do {
    digits[count++] = static_cast<char>('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  for (int i = count; i < width; ++i) *out++ = pad;
  while (count > 0) *out++ = digits[--count];
  return out;
}

char* WriteSignedDecimal(char* out, std::int32_t value) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;  // also right for the most negative value
  }
  return WriteDecimal(out, magnitude, 1, '0');
}

int FormatElapsed(char* out, std::size_t capacity, std::uint32_t seconds) {
  char text[32];
  char* p = WriteDecimal(text, seconds / 3600u, 3, ' ');
  p = CopyString(p, "：");
  p = WriteDecimal(p, (seconds % 3600u) / 60u, 2, '0');
  p = CopyString(p, "：");
  p = WriteDecimal(p, seconds % 60u, 2, '0');
  *p = '\0';
  CopyBounded(out, capacity, text);
  // This is the length of the whole text, even when out received less.
  return static_cast<int>(p - text);
}
