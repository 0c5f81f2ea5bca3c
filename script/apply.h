// Windows only: defined in apply_win.cpp.
// Making a script text the current script.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// Applies text (a block from AllocScriptText whose ownership passes to the call) or, when
// null, the editor pane's text; g_scriptView shows the outcome. Returns 1 when applied;
// nothing changes for -1, a text without the header (a file's text also beeps), or 0, an
// empty editor or no memory for its text.
int ApplyScript(char* text);

// The work area of the monitor nearest to point into area; 0 when the monitor cannot be asked.
int WorkAreaAt(Point32 point, Rect32* area);

// Keeps point within its monitor's work area; returns the limits applied (1 left, 4 right,
// 2 top, 8 bottom), 0 also when the monitor cannot be asked.
int ClampToWorkArea(Point32* point);
