// Key lines: the value each one gives as the program reads it, the lines that later ones
// override, and whether the start and quit keys open a section.
#pragma once
#include <cstdint>
#include <string>

#include "script/app_state.h"
#include "vtlcheck/findings.h"
#include "vtlcheck/line_index.h"
#include "vtlcheck/report.h"

enum class ScriptKey { kUnknown, kPosition, kReport, kLimit, kAvoid, kMonitor, kStart, kQuit, kLog, kCount };

// The key a line beginning with ":" names, by the four bytes after that colon.
ScriptKey KeyOfLine(const char* line);

// The four bytes of a known key name that shares one of its two characters, in the same
// place, with name (the bytes of a mistyped key): the one likely meant. Null when none does.
const char* LikelyKeyName(const char* name);

constexpr int kSessionKeyCount = 6;  // the session and supervision keys, SessionKeySlot's places

// What the whole script sets, and for each key the line that decides it (0: none).
struct ScriptKeys {
  Settings settings;
  int decidingLine[static_cast<int>(ScriptKey::kCount)];
  int sessionDecidingLine[kSessionKeyCount];  // the last line of each session key
};

ScriptKeys ReadScriptKeys(const char* text, const LineIndex& index);

// Reports key line `number` (line: its bytes as read, at most 259). True when it said that
// the lines after it are not run (a start or quit key whose section an empty line ends).
bool ReportKeyLine(const ScriptKeys& keys, const LineIndex& index, int number, const char* line,
                   Report* report);

// seconds as "1:30:00", as the caption shows it without its leading blanks.
std::string ElapsedText(std::uint32_t seconds);

// A duration's note: none for 0 ({1} the value as written), else some ({2} the time, {3} the
// seconds).
void AddDurationFinding(Report* report, int number, FindingId none, FindingId some, const std::string& shown,
                        std::uint32_t seconds);

// A key line whose name holds a blank or a digit, so that the colon the program takes for the
// second one stands inside the value as its author meant it (":時限 1:00:00"). value: the
// text after that colon. duration: the key's value is seconds.
void ReportValueInName(int number, const char* line, const char* value, bool duration, Report* report);

// Notes a start or quit section that no key line asks for.
void ReportMissingSectionKeys(const ScriptKeys& keys, Report* report);
