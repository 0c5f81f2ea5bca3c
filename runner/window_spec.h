// Window specs ("class" or "class,title"), title patterns and closing with popups.
#pragma once

#include "runner/desktop_ops.h"

struct WindowSpecParts {
  char* className;  // null: any class
  char* title;      // null: any title
};

// Splits spec in place: its first comma becomes NUL.
WindowSpecParts ParseWindowSpec(char* spec);

// window when its title satisfies pattern (substring, ASCII case ignored, leading "-"
// negates, "-" alone asks for an empty title), else kNoWindow.
WindowHandle MatchWindowTitle(DesktopOps* ops, WindowHandle window, const char* pattern);

// Asks window's popups, newest first, and then window to close; never the timer window.
// Blocks for 0 to 744 ms.
void CloseWithPopups(DesktopOps* ops, WindowHandle timerWindow, WindowHandle window);
