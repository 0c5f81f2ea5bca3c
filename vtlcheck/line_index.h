// Where each line of a script text starts, so that positions can be named by line number.
#pragma once
#include <vector>

struct LineIndex {
  std::vector<const char*> starts;  // starts[n - 1] is the first byte of line n
};

// Walks text with ReadScriptLine, as every reader of a script does.
LineIndex IndexLines(const char* text);

// The number of the line that holds position (1-based); 0 for null.
int LineNumberAt(const LineIndex& index, const char* position);

// Length of line number (1-based) as ReadScriptLine gives it; -1 past the last line.
int LineLength(const LineIndex& index, int number);

// The first line after `number` that is not empty, or 0 when only empty lines follow.
int FirstFilledLineAfter(const LineIndex& index, int number);
