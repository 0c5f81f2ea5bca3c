// Making a script text the current script.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// Applies text (a block from AllocScriptText whose ownership passes to the call) or, when
// null, the editor pane's text. Returns 1 when applied; 0 (nothing changed) for an empty
// editor or a text without the header, which a box explains for the pane's text and a beep
// marks for a file's.
int ApplyScript(char* text);

// The editor pane's whole text in a fresh block from AllocScriptText, or null when there is
// no pane, its text is empty or no block can be had.
char* TakeEditorText();

// Rewrites the report and time-limit entries of the popup menu from the settings.
void UpdateTimeMenuItems();

// The work area of the monitor nearest to point into area; 0 when the monitor cannot be asked.
int WorkAreaAt(Point32 point, Rect32* area);

// Keeps point within its monitor's work area; returns the limits applied (1 left, 4 right,
// 2 top, 8 bottom), 0 also when the monitor cannot be asked.
int ClampToWorkArea(Point32* point);
