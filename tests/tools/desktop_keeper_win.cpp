// Holds Wine's desktop for the length of a test layer. Started before the layer and ended by
// its id afterwards (tools/wine_layers.sh).
//
// Why: under Wine the first program of a session starts the desktop process, and the screen it
// reads while that desktop is still being set up can stay 0 by 0 for the rest of its run; when
// the last program of the desktop ends, the desktop process goes too and a driver started in
// that moment lands on a desktop that is closing. Held by this program, the desktop is ready
// before any test starts and is there until the last one ends.
//
//   desktop_keeper.exe READY_FILE
// Writes READY_FILE once the screen has a size, then waits until it is ended.
#include <windows.h>

#include "tests/tools/screen_size_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  if (ScreenSizeWithin(60000).cx <= 0) return 1;  // a minute with no screen: the caller reports it
  HANDLE ready = CreateFileA(commandLine, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 2;
  CloseHandle(ready);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
