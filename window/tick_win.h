// The timer callback that runs the tick on the real timer window.
#pragma once
#include <windows.h>

// TIMERPROC of timer 1 on the timer window.
void CALLBACK TickProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
