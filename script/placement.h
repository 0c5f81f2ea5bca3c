// Where the timer window and its boxes go so that they stay on the screen: rules over
// rectangles, apart from the monitors they are measured on.
#pragma once
#include <cstdint>

#include "script/app_state.h"

// The top-left corner nearest to topLeft at which a width by height rectangle lies inside
// area; where it cannot fit, its left or top edge stays on the area's.
Point32 FitInArea(Point32 topLeft, std::int32_t width, std::int32_t height, const Rect32& area);

// The top-left corner of a width by height box for the timer window whose top-left corner
// is timer and whose caption ends at timerBottom: on that bottom edge where the box fits in
// area below it, else above the window's top edge, and otherwise as low as the area allows;
// sideways at the window's left edge, shifted to stay inside area.
Point32 PopupPlacement(Point32 timer, std::int32_t timerBottom, std::int32_t width, std::int32_t height,
                       const Rect32& area);

// The top-left corner of a width by height window beside box, so that neither hides the
// other: right of it, else left of it, at its top; where neither side has room, below it, else
// above it, at its left. Shifted to stay inside area where it must.
Point32 BesideBox(const Rect32& box, std::int32_t width, std::int32_t height, const Rect32& area);
