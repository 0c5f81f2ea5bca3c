// Windows only: defined in apply_win.cpp.
// Making a script text the current script.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// Applies text (a block from AllocScriptText whose ownership passes to the call) or, when
// null, the editor pane's text. Returns 1 when applied; nothing changes for -1, a text without
// the header (a file's text also beeps), or 0, an empty editor or no memory for its text.
int ApplyScript(char* text);

// The editor pane's whole text in a fresh block from AllocScriptText, or null when there is
// no pane, its text is empty or no block can be had.
char* TakeEditorText();

// Makes text the editor pane's whole text, as the program's own change, not an edit of the
// user's. A control that cannot hold all of it is destroyed (g_app.editor none), so that no
// part of a script is ever applied or saved from it; false then. True without a pane.
bool FillEditor(const char* text);

// Rewrites the report and time-limit entries of the popup menu from the settings.
void UpdateTimeMenuItems();

// The work area of the monitor nearest to point into area; 0 when the monitor cannot be asked.
int WorkAreaAt(Point32 point, Rect32* area);

// Moves the timer window to the user's position, settings.position; with the pane open, as
// near to it as keeps the whole window inside the work area, the difference in paneOffset.
void PlaceTimerWindow();

// Keeps point within its monitor's work area; returns the limits applied (1 left, 4 right,
// 2 top, 8 bottom), 0 also when the monitor cannot be asked.
int ClampToWorkArea(Point32* point);
