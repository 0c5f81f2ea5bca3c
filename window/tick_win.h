// The timer callback that runs the tick on the real timer window, and the system events that
// move the session: sleep and resume, a clock change, the session locked and unlocked.
#pragma once
#include <windows.h>

// TIMERPROC of timer 1 on the timer window.
void CALLBACK TickProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);

// WM_POWERBROADCAST: a resume from sleep runs the session's resume (a clock-time end passed
// while asleep ends the program now) and keeps the session's state as of the wake. Returns TRUE.
LRESULT OnPowerBroadcast(HWND window, WPARAM event);

// WM_TIMECHANGE: the clock-time end moves to the new local time. Returns 0.
LRESULT OnTimeChange();

// Asks for WM_WTSSESSION_CHANGE on window (wtsapi32, bound late), and stops asking.
void WatchSessionLock(HWND window);
void StopWatchingSessionLock(HWND window);

// WM_WTSSESSION_CHANGE: notes whether the session is locked. Returns 0.
LRESULT OnSessionChange(WPARAM event);
