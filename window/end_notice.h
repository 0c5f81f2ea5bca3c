// The warning notice before the end: a small balloon below the timer window that takes no
// focus, blocks nothing and goes away by itself.
#pragma once
#include "script/app_state.h"

// The window class of the notice.
extern const char kEndNoticeClass[];

// Shows text in a notice owned by owner, below it inside the work area (beside a box of the
// owner's that is open), on top without being activated, laid out for the DPI of its monitor
// and drawn in the tooltip colours of the system; its window text is the text. It closes after
// about 10 seconds or when clicked. An earlier notice still open is replaced, and the hover
// tip goes. Returns the notice, kNoWindow when it could not be made.
WindowHandle ShowEndNotice(WindowHandle owner, const char* text);

// The notice now open, or kNoWindow.
WindowHandle OpenEndNotice();

// A box of the timer window has opened: an open notice moves beside it.
void KeepNoticeBeside(WindowHandle box);
