/*
 * Routes the timer window's messages to handlers defined elsewhere and returns their results to
 * Windows. The procedure keeps no state itself; the handlers shown share g_app. Some of them move
 * or destroy the window while they run, so this procedure is entered again, nested, before the
 * outer call returns.
 */
#include "window/main_window_win.h"

#include "window/editor_pane.h"
#include "window/moving.h"
#include "window/popup_menu.h"
#include "window/private_messages.h"
#include "window/program_entry_win.h"
#include "window/string_message.h"
#include "window/tick_win.h"
#include "window/time_tip.h"
#include "win32/win32_handles.h"
#include "window/key_write_back.h"

namespace {

constexpr UINT kWmTaskbarMenu = 0x0313;  // the taskbar button asks for the window's menu

}  // namespace

// The complete list of messages the timer window handles, one line each; everything else,
// WM_CLOSE included, gets the default handling.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: return OnDestroy(window);
    case WM_MOVE: return OnMove(FromHwnd(window));
    case WM_SIZE: return OnSize(wParam, lParam);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(lParam);
    case WM_SETFOCUS: return OnSetFocus();
    case WM_COMMAND: return OnEditorCommand(wParam);
    // Destroys the window at once, so WM_DESTROY runs nested in this call; DestroyWindow's nonzero
    // result lets Windows go on ending the session.
    case WM_QUERYENDSESSION: return OnQueryEndSession(window);
    case WM_HELP: return OnHelp();
    // Avoidance goes first and its result, always 0, is dropped; the tip's result is the answer.
    case WM_NCMOUSEMOVE: OnNcMouseMove(FromHwnd(window)); return TrackTimeTip(FromHwnd(window));
    case WM_NCMOUSEHOVER: return OnNcMouseHover(FromHwnd(window));
    case WM_NCMOUSELEAVE: return OnNcMouseLeave();
    case WM_CONTEXTMENU: return OnContextMenu(FromHwnd(window), wParam, lParam);
    // The handler needs the message itself: it posts WM_CONTEXTMENU only on a press of Shift+F10,
    // swallows the release, and passes other keys to the default handling.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return OnMenuKey(FromHwnd(window), message, wParam, lParam);
    case WM_NCRBUTTONDOWN: return OnPopupMenuRequest(FromHwnd(window), lParam);
    case WM_SYSCOMMAND: return OnSysCommand(FromHwnd(window), wParam, lParam);
    case WM_INITMENUPOPUP: return OnInitMenuPopup(FromHwnd(window), reinterpret_cast<HMENU>(wParam));
    case WM_MENUSELECT: return OnMenuSelect(wParam);
    case kWmTaskbarMenu: return OnPopupMenuRequest(FromHwnd(window), lParam);
    case WM_DPICHANGED: return OnDpiChanged(wParam, lParam);
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE: return OnDesktopChange();
    case WM_POWERBROADCAST: return OnPowerBroadcast(window, wParam);
    case WM_TIMECHANGE: return OnTimeChange();
    case WM_WTSSESSION_CHANGE: return OnSessionChange(wParam);
    case MSG_WRITE_BACK: return OnWriteBack(wParam);
    case MSG_PLACE_POPUP: PlacePopup(FromHwnd(window)); return 0;
    // The handler posts this again with lParam one lower: from 4, four deliveries pause and the
    // fifth, with 0, runs the start section.
    case MSG_DELAYED_START: return OnDelayedStart(window, lParam);
    case MSG_UNSAVED_NOTICE: return OnUnsavedNotice();
    case MSG_LOAD_FAILED: return OnLoadFailed(wParam);
    case MSG_LOG_FALLBACK: return OnLogFallbackNotice();
    case MSG_STATE_UNKEPT: return OnStateUnkeptNotice();
    case MSG_PANE_REFUSED: return OnPaneRefused();
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
