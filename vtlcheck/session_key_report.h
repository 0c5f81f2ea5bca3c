// The checker's knowledge of the session keys (warnings, extension, clock-time end, count
// mode, and the supervision keys): each line as the program reads it, and the values it
// cannot use.
#pragma once
#include "vtlcheck/key_report.h"

// Reports key line `number` when it names a session key; false (nothing reported) otherwise.
bool ReportSessionKeyLine(const ScriptKeys& keys, const LineIndex& index, int number, const char* line,
                          Report* report);
