#include "script/text.h"

#include <cstdio>

int ReadScriptLine(const char** cursor, char* out, std::size_t capacity) {
  const char* start = *cursor;
  if (*start == '\0') {
    if (capacity > 0) out[0] = '\0';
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

int FormatElapsed(char* out, std::size_t capacity, std::uint32_t seconds) {
  return std::snprintf(out, capacity, "%3u：%02u：%02u", seconds / 3600u, (seconds % 3600u) / 60u,
                       seconds % 60u);
}
