// The warning notice before the end: a small balloon below the timer window that takes no
// focus, blocks nothing and goes away by itself.
#pragma once
#include "script/app_state.h"

// The window class of the notice.
extern const char kEndNoticeClass[];

// Shows text in a notice owned by owner, below it inside the work area, on top without being
// activated; it closes after about 10 seconds or when clicked. An earlier notice still open is
// replaced. Returns the notice, kNoWindow when it could not be made.
WindowHandle ShowEndNotice(WindowHandle owner, const char* text);
