// Windows only: defined in win32_desktop_win.cpp.
// The desktop operations of the real Windows desktop.
#pragma once

#include "runner/desktop_ops.h"

DesktopOps* Win32Desktop();
