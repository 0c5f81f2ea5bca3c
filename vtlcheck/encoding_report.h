// Bytes that the program would not read as the author meant: a UTF-8 byte order mark,
// lines saved as UTF-8, a NUL byte that ends the text early.
#pragma once
#include <cstddef>
#include <string>

#include "vtlcheck/line_index.h"
#include "vtlcheck/report.h"

// bytes: the whole file; index: the lines of its text (up to the first NUL).
void ReportEncoding(const std::string& bytes, const LineIndex& index, Report* report);

// True for bytes that are valid UTF-8 holding at least one character of three bytes or more
// (kana and kanji); Shift-JIS text practically never is.
bool LooksLikeUtf8(const unsigned char* bytes, std::size_t length);
