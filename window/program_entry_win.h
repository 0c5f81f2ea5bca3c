// The program's start and end, and the timer window's life-cycle messages.
#pragma once
#include <windows.h>

// Loads the script, shows the timer window, runs the message loop, runs the quit section
// and ends the process with code 0.
[[noreturn]] void ProgramEntry();

// A start within the resume key's period goes on with the kept session (its count, and its limit
// with the extensions taken, which the menu's time entries then show); true when that session
// had already reached its end. A state that does not continue is replaced by this session's.
bool ContinueKeptSession();

// The timer window's class, named with the program title, its icon g_app.icon.
void RegisterTimerClass(HINSTANCE instance);
// The program icon at the caption's small size, as the system would make it from the big one.
HICON LoadSmallProgramIcon(HINSTANCE instance);

// MSG_DELAYED_START: lParam deliveries still to wait, then the start section.
LRESULT OnDelayedStart(HWND window, LPARAM count);
// MSG_UNSAVED_NOTICE: a box naming the newest NAME.unsaved[-N].VTL an earlier run kept: its name
// beside the script, its whole path where it had to go elsewhere.
LRESULT OnUnsavedNotice();
// MSG_LOAD_FAILED: the box that says why the script named at start was not loaded.
LRESULT OnLoadFailed(WPARAM failure);
// MSG_LOG_FALLBACK: a box naming the fallback file that took a session's log line.
LRESULT OnLogFallbackNotice();
// MSG_STATE_UNKEPT: a box naming the state file of :継続: that could not be written.
LRESULT OnStateUnkeptNotice();
// WM_DESTROY: keeps unapplied pane text in NAME.unsaved.VTL and ends the message loop.
LRESULT OnDestroy(HWND window);
// WM_QUERYENDSESSION: the logon ends, so does the program; nonzero when the window went.
LRESULT OnQueryEndSession(HWND window);
