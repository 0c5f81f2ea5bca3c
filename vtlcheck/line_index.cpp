/*
 * Keeps pointers into the caller's text, not copies, so an index is usable only while that text
 * stays in place.
 */
#include "vtlcheck/line_index.h"

#include <algorithm>

#include "script/app_state.h"
#include "script/text.h"

LineIndex IndexLines(const char* text) {
  LineIndex index;
  char scratch[kPathSize];
  const char* cursor = text;
  for (;;) {
    // Saved before the read, which moves cursor past the line.
    const char* start = cursor;
    if (ReadScriptLine(&cursor, scratch, sizeof scratch) < 0) break;
    index.starts.push_back(start);
  }
  return index;
}

int LineNumberAt(const LineIndex& index, const char* position) {
  if (position == nullptr) return 0;
  auto after = std::upper_bound(index.starts.begin(), index.starts.end(), position);
  return static_cast<int>(after - index.starts.begin());
}

int LineLength(const LineIndex& index, int number) {
  if (number < 1 || number > static_cast<int>(index.starts.size())) return -1;
  // Only the returned length matters here, so the line's text gets no real buffer.
  char scratch[1];
  const char* cursor = index.starts[number - 1];
  return ReadScriptLine(&cursor, scratch, sizeof scratch);
}

int FirstFilledLineAfter(const LineIndex& index, int number) {
  for (int n = number + 1; n <= static_cast<int>(index.starts.size()); ++n) {
    if (LineLength(index, n) > 0) return n;
  }
  return 0;
}
