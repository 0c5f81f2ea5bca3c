// The once-a-second tick of the timer window: count, checks, caption and report.
#pragma once
#include <cstdint>

#include "runner/desktop_ops.h"
#include "script/app_state.h"

// What the tick does to its own window beyond the shared desktop operations, each named
// after the call that provides it.
class TimerWindowOps {
 protected:
  // Never deleted through the interface: the program's one provider then needs no destructor
  // run at exit.
  ~TimerWindowOps() = default;

 public:
  virtual int DestroyWindow(WindowHandle window) = 0;
  virtual int GetWindowRect(WindowHandle window, Rect32* rect) = 0;
  virtual int GetCursorPos(Point32* point) = 0;
  // SendMessageA(window, WM_SETTEXT, 0, text).
  virtual void SetWindowTextA(WindowHandle window, const char* text) = 0;
  // GetLocalTime and QueryUnbiasedInterruptTime, in milliseconds.
  virtual ClockNow ReadClock() = 0;
  // FlashWindowEx on the window's caption and taskbar button, a few times.
  virtual void FlashWindowEx(WindowHandle window) = 0;
  // The warning notice: owned by owner, below it, never activated, gone after about 10 s or
  // a click. A newer notice replaces an older one.
  virtual void ShowNotice(WindowHandle owner, const char* text) = 0;
};

// The twelve bytes, NUL included, that turn the caption text into the report text.
extern const char kReportSuffix[12];

// Left and top edges inside, right and bottom edges outside.
bool PointInRect(const Rect32& rect, Point32 point);

// One tick on timerWindow. Ends the program only by destroying timerWindow, after which it
// returns at once. Builds all its text in app->lineBuffer. A report that falls due inside an
// earlier report's box closes that box and is shown by the tick that opened it; one that falls
// due over another popup of the window asks it to close and is shown by a later tick; one that
// falls due while a box waits for the user's answer (answerBoxesOpen) leaves it open and is
// shown by the first tick after it has been answered. With the
// session keys it also ends at the clock-time end, warns before the end and, with the clock
// count, shows one report for the multiples a jump of the count passed over.
void Tick(AppState* app, DesktopOps* ops, TimerWindowOps* window, WindowHandle timerWindow);

// After the machine woke from sleep: the warnings that fell due while it slept are dropped,
// and a clock-time end passed meanwhile ends the program now through the tick's end checks
// (while the pane, the menu or a grace countdown holds them back, the next check ends it).
void Resume(AppState* app, DesktopOps* ops, TimerWindowOps* window, WindowHandle timerWindow);
