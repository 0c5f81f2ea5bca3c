// The checker's knowledge of the session keys (warnings, extension, clock-time end, count
// mode, and the supervision keys): each line as the program reads it, and the values it
// cannot use.
#pragma once
#include "vtlcheck/key_report.h"

// Reports key line `number` when it names a session key; false (nothing reported) otherwise.
bool ReportSessionKeyLine(const ScriptKeys& keys, int number, const char* line, Report* report);

// The place of the session key that key line `line` (at least its colon and the key's four
// bytes) names, from 0 to kSessionKeyCount - 1; -1 when it names none.
int SessionKeySlot(const char* line);
