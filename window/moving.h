// Windows only: defined in moving_win.cpp.
// Where the timer window is and keeping it out of the cursor's way.
#pragma once

#include "script/app_state.h"

// WM_MOVE of window: records its position, pulls it back within the work area's limits and
// rewrites the editor's position line. A minimised window records nothing, nor does the move
// that keeps the open pane in sight (paneOffset); any other move drops that offset. Returns 0.
int OnMove(WindowHandle window);

// WM_NCMOUSEMOVE of window: remembers the foreground window and, under cursor avoidance,
// sends window to the bottom unless Ctrl is held or window is itself in front. Returns 0.
int OnNcMouseMove(WindowHandle window);

// WM_DISPLAYCHANGE or WM_SETTINGCHANGE (a new work area among them): a window that the new
// screen or work area leaves outside the limits is pulled back within them. Returns 0.
int OnDesktopChange();
