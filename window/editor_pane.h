// Windows only: defined in editor_pane_win.cpp.
// The editor pane: the edit control that fills the timer window while it is expanded.
#pragma once
#include <cstdint>

// 0 toggles the timer window between its compact and its expanded size, opening the pane
// where the whole window lies inside the work area; any other value is
// the client size of WM_SIZE (width low, height high 16 bits), which the edit control is
// made to fill, creating it the first time. Returns 1, or 0 when the creation failed or the
// control could not hold the whole script (then no control is left).
int LayoutEditor(std::uint32_t size);

// WM_SIZE: minimising closes the pane and ends a grace countdown, no client area closes it
// (and puts a window the pane moved back at the user's position), any client area opens it
// with the focus in the editor, or, where no control can hold the script, posts
// MSG_PANE_REFUSED. A closed pane's control is hidden and takes no input.
// Returns 0.
int OnSize(std::uintptr_t kind, std::intptr_t clientSize);

// WM_GETMINMAXINFO: while the applied script holds a password and the pane is closed, the
// frame cannot be dragged taller than the caption; only the edit entry grows the window.
// Returns 0.
int OnGetMinMaxInfo(std::intptr_t info);
// MSG_PANE_REFUSED, posted when no edit control could hold the whole script (its creation or
// a load failed to fill it): the window goes back to the caption bar, and a box says so.
// Returns 0.
int OnPaneRefused();

// WM_SETFOCUS: the focus goes on to the editor while the pane is open. Returns 0.
int OnSetFocus();

// WM_COMMAND: the edit control's EN_CHANGE of an edit (the control's modified flag set)
// marks the pane's text as edited. Returns 0.
int OnEditorCommand(std::uintptr_t wParam);

// WM_DPICHANGED: the window moves to the rectangle the system suggests for the new DPI, at
// the compact size of that DPI while the pane is closed, and the pane takes the font of that
// DPI. Returns 0.
int OnDpiChanged(std::uintptr_t newDpi, std::intptr_t suggested);
