// Key lines: the value each one gives as the program reads it, the lines that later ones
// override, and whether the start and quit keys open a section.
#pragma once
#include <cstdint>
#include <string>

#include "script/app_state.h"
#include "vtlcheck/line_index.h"
#include "vtlcheck/report.h"

enum class ScriptKey { kUnknown, kPosition, kReport, kLimit, kAvoid, kMonitor, kStart, kQuit, kLog, kCount };

// The key a line beginning with ":" names, by the four bytes after that colon.
ScriptKey KeyOfLine(const char* line);

// The four bytes of a known key name that shares one of its two characters, in the same
// place, with name (the bytes of a mistyped key): the one likely meant. Null when none does.
const char* LikelyKeyName(const char* name);

// What the whole script sets, and for each key the line that decides it (0: none).
struct ScriptKeys {
  Settings settings;
  int decidingLine[static_cast<int>(ScriptKey::kCount)];
};

ScriptKeys ReadScriptKeys(const char* text, const LineIndex& index);

// Reports key line `number` (line: its bytes as read, at most 259).
void ReportKeyLine(const ScriptKeys& keys, const LineIndex& index, int number, const char* line,
                   Report* report);

// "1:30（90秒）" and the suffix for a duration; "0（noneText）" for 0.
std::string DurationText(std::uint32_t seconds, const char* noneText, const char* suffix);

// Notes a start or quit section that no key line asks for.
void ReportMissingSectionKeys(const ScriptKeys& keys, Report* report);
