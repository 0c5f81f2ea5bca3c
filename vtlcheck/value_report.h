// Value texts that the program reads otherwise than their author meant: words and full-width
// characters in durations, negative durations, a position without its comma, blanks around
// a window class.
#pragma once
#include <cstdint>

#include "runner/window_spec.h"
#include "script/app_state.h"
#include "vtlcheck/report.h"

// A report interval or time limit: value as written, seconds as the program reads it.
void ReportDurationText(int number, const char* value, std::uint32_t seconds, Report* report);

// A position: value as written, point as the program reads it.
void ReportPositionText(int number, const char* value, Point32 point, Report* report);

// Blanks at either end of a class name, which the system compares as they are, or an
// explanation written behind it.
void ReportClassBlanks(int number, WindowSpecParts parts, Report* report);

// An explanation behind the title, or blanks at its end: both are part of what is compared.
// exact: the watched window's title, compared whole; else a section's title pattern.
void ReportTitleText(int number, WindowSpecParts parts, bool exact, Report* report);

// True when text holds a full-width digit or colon (Shift-JIS 82 4F..82 58, 81 46).
bool HasFullWidthDigitOrColon(const char* text);
