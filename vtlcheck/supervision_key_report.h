// The checker's knowledge of the supervision keys (the password line, the count kept across
// restarts): what each value does, and the values the program cannot use.
#pragma once
#include "vtlcheck/key_report.h"

// Reports the value of a 暗証 or 継続 line (key: kKeyPassword or kKeyResume); value is ""
// when the line has none.
void ReportSupervisionValue(const ScriptKeys& keys, int number, const char* key, const char* value,
                            Report* report);
