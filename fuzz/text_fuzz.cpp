// The line reader and the value parser over any bytes, with any output capacity; the elapsed
// time against the C library's formatting.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "script/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = TakeText(&data, &size);
  FuzzedDataProvider input(data, size);
  // Exactly capacity bytes on the heap: a write past them is a finding of the sanitizer.
  std::size_t capacity = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  std::uint32_t seconds = input.ConsumeIntegral<std::uint32_t>();
  const char* const begin = text.c_str();
  const char* const end = begin + std::strlen(begin);
  std::vector<char> out(capacity);

  const char* cursor = begin;
  for (;;) {
    const char* lineStart = cursor;
    int length = ReadScriptLine(&cursor, out.data(), capacity);
    if (length < 0) {
      FUZZ_CHECK(cursor == end && lineStart == end);
      if (capacity > 0) FUZZ_CHECK(out[0] == '\0');
      break;
    }
    // The cursor moves forward past the line and its LF, never beyond the NUL.
    FUZZ_CHECK(cursor > lineStart && cursor <= end);
    std::size_t full = static_cast<std::size_t>(cursor - lineStart);
    if (cursor[-1] == '\n') {
      --full;
      if (full > 0 && lineStart[full - 1] == '\r') --full;
    }
    FUZZ_CHECK(static_cast<std::size_t>(length) == full);
    FUZZ_CHECK(std::memchr(lineStart, '\n', full) == nullptr);
    if (capacity > 0) {
      std::size_t stored = full < capacity - 1 ? full : capacity - 1;
      FUZZ_CHECK(std::memcmp(out.data(), lineStart, stored) == 0 && out[stored] == '\0');
      ParseValue(out.data());
    }
  }
  ParseValue(begin);

  char elapsed[32];
  int written = FormatElapsed(elapsed, sizeof elapsed, seconds);
  FUZZ_CHECK(written > 0 && static_cast<std::size_t>(written) < sizeof elapsed);
  char expected[32];  // the C library's formatting as the oracle
  std::snprintf(expected, sizeof expected, "%3u：%02u：%02u", seconds / 3600u, (seconds % 3600u) / 60u,
                seconds % 60u);
  FUZZ_CHECK(std::strcmp(elapsed, expected) == 0);
  return 0;
}
