// Windows only: defined in script_view_win.cpp.
// What the windows show of the current script: the popup menu's script entries, the timer
// window's place, the pane's text and the instance marker: what g_scriptView calls.
#pragma once

// The editor pane's whole text in a fresh block from AllocScriptText, or null when there is
// no pane, its text is empty or no block can be had.
char* TakeEditorText();

// True unless a character the pane shows has no form in the program's code page. Pasted or
// composed text keeps its own characters in the control, while the text TakeEditorText gives
// has "?" or a look-alike for each of those.
bool PaneTextHasCodePageForm();

// The pane's whole text as the bytes of a UTF-8 file with its mark, every character as the
// control holds it, in a fresh block from AllocScriptText; null as TakeEditorText.
char* TakeEditorTextAsUtf8File();

// Makes text (not empty) the editor pane's whole text, as the program's own change, not an
// edit of the user's. A control that cannot hold all of it is destroyed (g_app.editor none),
// so that no part of a script is ever applied, saved or kept from it; false then. True
// without a pane.
bool FillEditor(const char* text);

// Rewrites the report and time-limit entries of the popup menu from the settings.
void UpdateTimeMenuItems();

// Moves the timer window to the user's position, settings.position; with the pane open, as
// near to it as keeps the whole window inside the work area, the difference in paneOffset.
void PlaceTimerWindow();
