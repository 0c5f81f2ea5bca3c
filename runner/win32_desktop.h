// The desktop operations of the real Windows desktop.
#pragma once

#include "runner/desktop_ops.h"

DesktopOps* Win32Desktop();
