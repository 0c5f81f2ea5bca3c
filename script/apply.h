// Windows only: defined in apply_win.cpp.
// Making a script text the current script.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// Applies text (a block from AllocScriptText whose ownership passes to the call) or, when
// null, the editor pane's text. Returns 1 when applied; 0 (nothing changed) for an empty
// editor or a text without the header, which also beeps.
int ApplyScript(char* text);

// Rewrites the report and time-limit entries of the popup menu from the settings.
void UpdateTimeMenuItems();

// Keeps point within its monitor's work area; returns the limits applied (1 left, 4 right,
// 2 top, 8 bottom), 0 also when the monitor cannot be asked.
int ClampToWorkArea(Point32* point);
