// Windows only: defined in commands_win.cpp.
// The program's commands: every entry of the popup menu, the close box and the help key.
#pragma once
#include <cstdint>

#include "runner/section_runner.h"

// Carries out the command of a popup-menu entry id (resources/resource.h); any other value,
// 0 for a menu closed without a choice included, does nothing.
void DoCommand(std::uint32_t command);

// The pane's text applied and, once applied, saved as the save entry saves it (a file chosen
// when none is known yet); what fails says so in a box, and a save that fails or is cancelled
// leaves the text to be asked about at the exit and kept by an end nobody answers. True once
// both went through.
bool ApplyAndSave();

// The exit command (the menu entry, or the close command with the pane closed): asks about pane
// text never applied, then ends the program, noting reason as the path it took.
void ExitByHand(const char* reason);

// Runs the script section that starts at section (null: none) on the real desktop: the test
// entries, the start after the delayed start and the quit at the end.
void RunScriptSection(const char* section, SessionEndRule sessionEnds);

// Whether command (a menu id, or a window action of window/guarded_entries.h) may go ahead:
// always without a password in the applied script, else when it needs none or the user typed it.
bool MayRunCommand(std::uint32_t command);
