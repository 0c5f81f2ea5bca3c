#include "window/tick.h"

#include <cstring>

#include "runner/window_spec.h"
#include "script/session.h"
#include "script/session_text.h"
#include "script/text.h"
#include "window/private_messages.h"
#include "resources/program_names.h"

// " 経過。" and two ideographic spaces.
const char kReportSuffix[12] = " 経過。　　";

namespace {

constexpr std::uint32_t kReportBoxType = kMbOk | kMbIconInformation | kMbTopmost;
constexpr std::uint32_t kWarningBeep = kMbIconExclamation;

// The checks that end the program: time limit, end clock time, bound window, watched window.
// The reason why it ends, or null.
const char* ProgramEndReason(AppState* app, DesktopOps* ops, ClockNow now) {
  const Settings& settings = app->settings;
  if (settings.timeLimit != 0 && app->elapsedSeconds >= settings.timeLimit) return "time limit";
  if (EndClockReached(*app, now)) return "end clock time";
  if (app->closeWithWindow != kNoWindow && ops->IsWindow(app->closeWithWindow) == 0) return "bound window gone";
  if (settings.monitorSpec != nullptr && ops->IsWindow(app->monitoredWindow) == 0) {
    const char* cursor = settings.monitorSpec;
    ReadScriptLine(&cursor, app->lineBuffer, kPathSize);
    WindowSpecParts spec = ParseWindowSpec(app->lineBuffer);
    app->monitoredWindow = ops->FindWindowA(spec.className, spec.title);
    if (app->monitoredWindow == kNoWindow) return "watched window not found";
  }
  return nullptr;
}

// Shows the report that is due, unless a report box is open already; a report that falls due
// while the box shows follows it.
void ShowDueReport(AppState* app, DesktopOps* ops, WindowHandle timerWindow) {
  app->reportBoxOpen = 1;
  do {
    const std::uint32_t seconds = app->reportDue;
    app->reportDue = 0;
    ops->PostMessageA(timerWindow, MSG_PLACE_POPUP, 0, 0);
    int length = FormatElapsed(app->lineBuffer, kPathSize, seconds);
    std::memcpy(app->lineBuffer + length, kReportSuffix, sizeof kReportSuffix);
    ++app->tally.reports;
    ops->MessageBoxA(timerWindow, app->lineBuffer, kProgramTitle, kReportBoxType);
  } while (app->reportDue != 0 && ops->IsWindow(timerWindow) != 0);
  app->reportBoxOpen = 0;
  app->reportDue = 0;
}

// Shows the report for the count `seconds`. A report that falls due while an earlier report
// box is open would open its box inside that box's message loop, a level of stack deeper for
// every report a box left open all night misses. Instead the open box is asked to close and
// the tick that opened it shows the newest report once its box has gone. Another popup of
// the timer window (a file dialog, the About box) is asked to close too, and the report waits
// for a tick that finds it gone: a box shown inside the loop of a popup that is closing
// would hold that loop open, or outlive it.
//
// A box that waits for the user's answer about their text is not closed at all: closed, it
// would answer as a cancel does. The report follows once it has been answered.
void Report(AppState* app, DesktopOps* ops, WindowHandle timerWindow, std::uint32_t seconds) {
  app->reportDue = seconds;
  if (app->answerBoxesOpen != 0) return;
  const WindowHandle popup = ops->GetLastActivePopup(timerWindow);
  const bool otherPopup = app->reportBoxOpen == 0 && popup != kNoWindow && popup != timerWindow;
  CloseWithPopups(ops, timerWindow, timerWindow);
  if (app->reportBoxOpen != 0 || otherPopup) return;
  ShowDueReport(app, ops, timerWindow);
}

// Brings the window back to the top once the cursor has left it after avoidance sank it.
void RaiseAfterAvoidance(AppState* app, DesktopOps* ops, TimerWindowOps* window, WindowHandle timerWindow) {
  if (!AvoidanceSunk(app->settings)) return;
  Rect32 rect{};
  Point32 cursor{};
  window->GetWindowRect(timerWindow, &rect);
  window->GetCursorPos(&cursor);
  if (PointInRect(rect, cursor)) return;
  if (ops->SetWindowPos(timerWindow, kHwndTop, 0, 0, 0, 0, kSwpZOrderOnly) == 0) return;
  if (ops->SetWindowPos(timerWindow, kHwndTopmost, 0, 0, 0, 0, kSwpZOrderOnly) == 0) return;
  app->settings.avoidState = kAvoidOn;
}

// A warning that does not hold anything up: the caption flashes, one beep, a notice. A warning
// that falls due while the session is locked is passed over: nobody would see it.
void WarnBeforeEnd(AppState* app, DesktopOps* ops, TimerWindowOps* window, WindowHandle timerWindow,
                   ClockNow now) {
  std::uint32_t left = 0;
  if (!WarningDue(app, now, &left) || app->session.locked != 0) return;
  window->FlashWindowEx(timerWindow);
  ops->MessageBeep(kWarningBeep);
  FormatNoticeText(app->lineBuffer, kPathSize, left, now);
  window->ShowNotice(timerWindow, app->lineBuffer);
}

// Ticks counted one by one show a report at each multiple; a count that follows the clock
// may pass over multiples, and shows one report for them.
bool ReportFalls(const AppState& app, std::uint32_t previousCount) {
  const std::uint32_t interval = app.settings.reportInterval;
  if (interval == 0) return false;
  if (app.session.countByClock == 0) return app.elapsedSeconds % interval == 0;
  return app.elapsedSeconds > previousCount && app.elapsedSeconds / interval != previousCount / interval;
}

// The end checks; when one ends the program, the window is destroyed and true returned.
bool EndIfDue(AppState* app, DesktopOps* ops, TimerWindowOps* window, WindowHandle timerWindow, ClockNow now) {
  const char* reason = ProgramEndReason(app, ops, now);
  if (reason == nullptr) return false;
  NoteEndReason(app, reason);
  window->DestroyWindow(timerWindow);
  return true;
}

}  // namespace

bool PointInRect(const Rect32& rect, Point32 point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void Tick(AppState* app, DesktopOps* ops, TimerWindowOps* window, WindowHandle timerWindow) {
  // A script without session keys reads no clock.
  const ClockNow now = SessionNeedsClock(app->settings) ? window->ReadClock() : ClockNow{};
  const std::uint32_t previousCount = app->elapsedSeconds;
  AdvanceCount(app, now);
  if (InGraceCountdown(*app)) app->uiMode += kGraceStep;

  if (EndChecksRun(*app) && EndIfDue(app, ops, window, timerWindow, now)) return;
  if (UiIdle(*app)) {
    RaiseAfterAvoidance(app, ops, window, timerWindow);
    WarnBeforeEnd(app, ops, window, timerWindow, now);
  }

  FormatElapsed(app->lineBuffer, kPathSize, app->elapsedSeconds);
  window->SetWindowTextA(timerWindow, app->lineBuffer);

  if (!UiIdle(*app)) return;
  if (ReportFalls(*app, previousCount)) {
    Report(app, ops, timerWindow, app->elapsedSeconds);
  } else if (app->reportDue != 0 && app->reportBoxOpen == 0) {
    Report(app, ops, timerWindow, app->reportDue);  // left by a popup that was asked to close
  }
}

void Resume(AppState* app, DesktopOps* ops, TimerWindowOps* window, WindowHandle timerWindow) {
  if (!SessionNeedsClock(app->settings)) return;
  const ClockNow now = window->ReadClock();
  if (ResumeSession(app, now) && EndChecksRun(*app)) EndIfDue(app, ops, window, timerWindow, now);
}
