#include "window/program_entry_win.h"

#include <objbase.h>

#include <cstring>

#include "resources/resource.h"
#include "script/app_state.h"
#include "script/kept_text.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "script/script_file.h"
#include "script/session_state_file.h"
#include "win32/clock_win.h"
#include "window/end_notice.h"
#include "script/session_log_file.h"
#include "window/commands.h"
#include "window/main_window_win.h"
#include "window/private_messages.h"
#include "resources/program_names.h"
#include "resources/string_table.h"
#include "window/string_message.h"
#include "window/tick_win.h"
#include "win32/late_bound_win.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/script_view.h"
#include "window/start_lock_win.h"

namespace {

constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;  // 0x23
constexpr DWORD kTimerExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;  // 0x40008
constexpr DWORD kTimerStyle =
    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;  // 0x92CC0000
constexpr char kInitialCaption[] = "  0：00：00";
constexpr UINT_PTR kTickTimerId = 1;
constexpr UINT kTickPeriod = 1000;
constexpr LPARAM kDelayedStartCount = 4;
constexpr DWORD kDelayedStartPause = 13;
constexpr DWORD kApartmentNoOle1 = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE;  // 6
constexpr char kEndOfSession[] = "end of session";
constexpr UINT kNoticeBoxType = MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;

// COM for the shell calls, set up once the window shows. ole32 is bound late: linked, it and
// the libraries it brings would be loaded before the window could show.
void StartCom() {
  auto start = LateBound<decltype(&::CoInitializeEx)>("ole32.dll", "CoInitializeEx");
  if (start != nullptr) start(nullptr, kApartmentNoOle1);
}

void EndCom() {
  auto end = LateBound<decltype(&::CoUninitialize)>("ole32.dll", "CoUninitialize");
  if (end != nullptr) end();
}

}  // namespace

void RegisterTimerClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = kClassStyle;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = ToIcon(g_app.icon);
  windowClass.hIconSm = LoadSmallProgramIcon(instance);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  windowClass.lpszClassName = kProgramTitle;
  RegisterClassExA(&windowClass);
}

namespace {

HWND CreateTimerWindow(HINSTANCE instance) {
  const Point32 position = g_app.settings.position;
  const int systemDpi = WindowDpi(nullptr);
  const SIZE size = CompactTimerSizeAt(systemDpi);
  HWND window = CreateWindowExA(kTimerExStyle, kProgramTitle, kInitialCaption, kTimerStyle, position.x, position.y,
                                size.cx, size.cy, nullptr, nullptr, instance, nullptr);
  // Made on a monitor of another scale than the system's, the window has that monitor's DPI
  // from the start and is told of no change: it takes the compact size at its own DPI here.
  const int dpi = window != nullptr ? WindowDpi(window) : systemDpi;
  if (dpi != systemDpi) {
    ResizeWindow(window, CompactTimerSizeAt(dpi));
  }
  return window;
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
    // A loop the end came through (a menu's, a window move's) may have taken the quit message
    // for itself; posted again, it is still the one quit message.
    if (g_app.mainWindow == kNoWindow) PostQuitMessage(0);
  }
}

// One line on the debug output (a debugger, or a listener such as the end-to-end driver) says
// which path ended the program. Only WM_CLOSE, handled by the default procedure, notes none.
void SayEndReason() {
  char line[64];
  char* end = CopyString(line, "Vantorel ends: ");
  end = CopyString(end, g_app.endReason != nullptr ? g_app.endReason : "WM_CLOSE");
  CopyString(end, "\n");
  OutputDebugStringA(line);
}

// The end is not the user's own (time limit, watched or bound window, logoff, a close from
// outside): pane text they never applied is kept beside the script instead of being asked about.
void KeepUnappliedPaneText() {
  if (g_app.paneEdited == 0) return;
  // A character the code page lacks would be kept as "?": such a text is kept as UTF-8.
  const bool asUtf8 = !PaneTextHasCodePageForm();
  char* text = asUtf8 ? TakeEditorTextAsUtf8File() : TakeEditorText();
  if (text == nullptr) return;
  if (asUtf8) {
    KeepUnsavedBytes(text, std::strlen(text));
  } else {
    KeepUnsavedText(text);
  }
  FreeScriptText(text);
  g_app.paneEdited = 0;
}

// The session was over before this start: the notice says so, the quit section follows at once.
void EndUsedUpSession(HWND timerWindow) {
  char text[kStringTextSize];
  LoadTableString(IDS_TIME_USED_UP, text);
  // Without an owner, so that it stays while the quit section runs.
  ShowEndNotice(kNoWindow, text);
  NoteEndReason(&g_app, "time used up");
  DestroyWindow(timerWindow);
}

// The notice of a used-up session goes by itself (or by a click) before the process ends.
void WaitForNoticeToGo() {
  MSG message;
  while (OpenEndNotice() != kNoWindow && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

}  // namespace

bool ContinueKeptSession() {
  const SupervisionKeys& keys = g_app.settings.supervision;
  if (keys.resumeMode == kResumeNone) return false;
  const ClockNow now = ReadClockNow();
  SessionState state;
  const bool continues = ReadSessionStateFile(g_app.currentScriptPath, &state) &&
                         StateContinues(state, g_app.currentScriptPath, keys, now);
  const bool ended = continues && ResumeSession(&g_app, state, now);
  // The apply showed the script's own limit; the session heads for the one with its extensions.
  if (continues) UpdateTimeMenuItems();
  KeepSessionState();
  return ended;
}

void ProgramEntry() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  g_app.instance = instance;
  const bool skipStartSection = KeyHeld(VK_SHIFT);  // sampled before the script is loaded
  HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_MAIN_MENU));
  g_app.popupMenu = GetSubMenu(menu, 0);
  // Shared, at the system's icon size: what LoadIconA gives, through a call imported already.
  g_app.icon = LoadImageA(instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
  RegisterTimerClass(instance);

  HWND timerWindow = nullptr;
  int loaded = 0;
  const FileFailure failure = OpenStartScript(&loaded);
  const bool usedUp = loaded > 0 && ContinueKeptSession();
  if (loaded >= 0) timerWindow = CreateTimerWindow(instance);
  if (timerWindow != nullptr) {
    g_app.mainWindow = FromHwnd(timerWindow);
    StartSessionTally(&g_app);
    StartCom();
    WatchSessionLock(timerWindow);
    SetTimer(timerWindow, kTickTimerId, kTickPeriod, TickProc);
    char markerName[kInstanceMarkerSize];
    SetPropA(timerWindow, InstanceMarkerName(g_app.currentScriptPath, markerName), reinterpret_cast<HANDLE>(1));
    LetStartLockGo();
    g_app.syncFlags = kSyncEditorCurrent | kSyncNothingApplied;
    PostMessageA(timerWindow, MSG_UNSAVED_NOTICE, 0, 0);  // shows a box only for a kept text it finds
    PostMessageA(timerWindow, MSG_LOG_FALLBACK, 0, 0);  // shows a box only where the mark is found
    // From the message loop, so that the box has its owner and its place like every other.
    if (failure != FileFailure::kNone) PostMessageA(timerWindow, MSG_LOAD_FAILED, static_cast<WPARAM>(failure), 0);
    if (usedUp) {
      EndUsedUpSession(timerWindow);
    } else if (!skipStartSection) {
      PostMessageA(timerWindow, MSG_DELAYED_START, 0, kDelayedStartCount);
    }
    RunMessageLoop();
    SayEndReason();
    // Before the quit section, which may take long or end Windows itself.
    WriteSessionLog();
    // Shift skips the quit section only where no password guards the session. Windows ending
    // the session itself needs no lock or shutdown of ours.
    const bool endOfSession = g_app.endReason != nullptr && std::strcmp(g_app.endReason, kEndOfSession) == 0;
    if (PasswordHeld(g_app.settings) || !KeyHeld(VK_SHIFT)) {
      RunScriptSection(g_app.settings.quitSection, endOfSession ? SessionEndRule::kRefuse : SessionEndRule::kAllow);
    }
    WaitForNoticeToGo();
    EndCom();
  } else {
    NoteEndReason(&g_app, "no timer window");
    SayEndReason();
  }
  DestroyMenu(menu);
  ReleaseScriptBuffers(&g_app);
  ExitProcess(0);
}

// Given to the class, so that registering it makes no copy of the big icon (about a
// millisecond before the window can show). Not shared: the shared cache would hand back the big
// icon itself, the one image of the resource.
HICON LoadSmallProgramIcon(HINSTANCE instance) {
  return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON,
                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

LRESULT OnDelayedStart(HWND window, LPARAM count) {
  const LONG remaining = static_cast<LONG>(count);
  if (remaining > 0) {
    Sleep(kDelayedStartPause);
    PostMessageA(window, MSG_DELAYED_START, 0, remaining - 1);
  } else {
    RunScriptSection(g_app.settings.startSection, SessionEndRule::kRefuse);
  }
  return 0;
}

LRESULT OnUnsavedNotice() {
  char path[kPathSize];
  bool beside = false;
  if (NewestKeptText(path, &beside) == nullptr) return 0;
  // Beside the script the name says enough; elsewhere the whole path says where it went.
  const std::uint32_t notice = beside ? IDS_UNSAVED_LEFT : IDS_UNSAVED_KEPT_ELSEWHERE;
  CopyPathBeforeString(g_app.messageBuffer, beside ? FileNamePart(path) : path, notice);
  ShowAnswerBox(notice, kNoticeBoxType, kProgramTitle);
  return 0;
}

LRESULT OnDestroy(HWND window) {
  // The pane, a child of the window, still holds its text here.
  KeepUnappliedPaneText();
  KeepSessionState();
  StopWatchingSessionLock(window);
  // Boxes shown after this (a failed launch in the quit section) must not name a dead owner.
  if (FromHwnd(window) == g_app.mainWindow) g_app.mainWindow = kNoWindow;
  PostQuitMessage(0);
  return 0;
}

LRESULT OnLoadFailed(WPARAM failure) {
  ShowFileFailure(nullptr, static_cast<FileFailure>(failure));
  return 0;
}

LRESULT OnLogFallbackNotice() {
  if (TakeLogFallbackNotice(g_app.messageBuffer)) ShowStringMessage(IDS_LOG_FALLBACK, kNoticeBoxType);
  return 0;
}

LRESULT OnStateUnkeptNotice() {
  if (!SessionStateFilePath(g_app.currentScriptPath, g_app.messageBuffer)) g_app.messageBuffer[0] = '\0';
  ShowStringMessage(IDS_STATE_UNKEPT, kNoticeBoxType);
  return 0;
}

LRESULT OnQueryEndSession(HWND window) {
  NoteEndReason(&g_app, kEndOfSession);
  return DestroyWindow(window);
}
