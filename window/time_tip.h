// The tip over the caption: elapsed time, time left, the end's clock time and the next
// report, shown while the pointer rests on the caption. The caption itself is not touched.
#pragma once
#include "script/app_state.h"

// WM_NCMOUSEMOVE, after the avoidance handling: asks for hover and leave reports over the
// caption. Returns 0.
int TrackTimeTip(WindowHandle window);

// WM_NCMOUSEHOVER: shows the tip at the pointer, unless avoidance has sunk the window or the
// menu, a box or the notice is open. Returns 0.
int OnNcMouseHover(WindowHandle window);

// WM_NCMOUSELEAVE: hides the tip. Returns 0.
int OnNcMouseLeave();

// Hides the tip (as the popup menu, a box or the notice opens).
void HideTimeTip();

// Brings the text of a tip that is shown up to date (every tick).
void RefreshTimeTip();
