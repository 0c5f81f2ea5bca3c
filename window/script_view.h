// Windows only: defined in script_view_win.cpp.
// What the windows show of the current script: the popup menu's script entries, the timer
// window's place, the pane's text and the instance marker, filled into g_scriptView.
#pragma once

// Fills g_scriptView in with the functions below and the program's string messages; called
// at start before any script is loaded.
void ConnectScriptView();

// The editor pane's whole text in a fresh block from AllocScriptText, or null when there is
// no pane, its text is empty or no block can be had.
char* TakeEditorText();

// Rewrites the report and time-limit entries of the popup menu from the settings.
void UpdateTimeMenuItems();

// Moves the timer window to the user's position, settings.position; with the pane open, as
// near to it as keeps the whole window inside the work area, the difference in paneOffset.
void PlaceTimerWindow();
