// Windows only, as all of win32/.
// The opaque handles of AppState as the Win32 types they stand for.
#pragma once
#include <windows.h>

#include "script/app_state.h"

inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }
inline HMENU ToMenu(void* menu) { return static_cast<HMENU>(menu); }
inline HINSTANCE ToInstance(void* instance) { return static_cast<HINSTANCE>(instance); }
inline HICON ToIcon(void* icon) { return static_cast<HICON>(icon); }
