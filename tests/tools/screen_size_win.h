// The screen's size as Wine's desktop gives it, for the test tools that start before it is set up.
#pragma once
#include <windows.h>

// Polled every 20 ms until it has one or waitMs have passed; 0 by 0 when it never came.
inline SIZE ScreenSizeWithin(DWORD waitMs) {
  GetDesktopWindow();  // what makes Wine start the session's desktop process
  for (DWORD waited = 0;; waited += 20) {
    const SIZE size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if ((size.cx > 0 && size.cy > 0) || waited >= waitMs) return size;
    Sleep(20);
  }
}
