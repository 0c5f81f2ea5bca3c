// Moves the mouse cursor to a point of the screen as a real mouse would, for the end-to-end
// driver when its own view of the screen is gone (tests/e2e/driver.cpp, MoveCursorTo).
//
// Why: under Wine a long-running driver can lose its view of the display (no monitor, a 0 by 0
// screen, for the rest of its run) while the desktop and every program started later see it
// whole. A process of its own sees the screen afresh.
//
//   cursor_mover.exe X Y      exit 0 when the move was sent, 1 with no screen, 2 on bad arguments
#include <windows.h>

#include <cstdlib>

#include "tests/tools/absolute_mouse_move_win.h"
#include "tests/tools/screen_size_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  char* end = nullptr;
  const long x = std::strtol(commandLine, &end, 10);
  if (end == commandLine) return 2;
  const char* rest = end;
  const long y = std::strtol(rest, &end, 10);
  if (end == rest) return 2;
  // In the driver's pixels: it is aware of the DPI too.
  SetProcessDPIAware();
  const SIZE screen = ScreenSizeWithin(5000);
  if (screen.cx <= 0 || screen.cy <= 0) return 1;
  INPUT input = AbsoluteMouseMove(x, y, screen.cx, screen.cy);
  return SendInput(1, &input, sizeof input) == 1 ? 0 : 1;
}
