#include "window/time_tip.h"

#include <windows.h>
#include <commctrl.h>

#include "script/layout.h"
#include "script/session_text.h"
#include "win32/clock_win.h"
#include "win32/late_bound_win.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"
#include "window/end_notice.h"

namespace {

HWND g_tip = nullptr;
HWND g_tipOwner = nullptr;
bool g_tipShown = false;
char g_tipText[kPathSize];

// The common controls are bound on the first hover: most runs never show a tip.
bool CommonControlsReady() {
  using InitCall = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  InitCall init = LateBound<InitCall>("comctl32.dll", "InitCommonControlsEx");
  if (init == nullptr) return false;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  return init(&controls) != FALSE;
}

// Sends message, with wParam, to the tip about its one tool: the owner window itself.
void TellTool(UINT message, WPARAM wParam) {
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = g_tipOwner;
  tool.uId = reinterpret_cast<UINT_PTR>(g_tipOwner);
  tool.lpszText = g_tipText;
  SendMessageA(g_tip, message, wParam, reinterpret_cast<LPARAM>(&tool));
}

HWND TipFor(HWND owner) {
  if (g_tip != nullptr && IsWindow(g_tip) && g_tipOwner == owner) return g_tip;
  if (!CommonControlsReady()) return nullptr;
  g_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
  if (g_tip == nullptr) return nullptr;
  g_tipOwner = owner;
  g_tipText[0] = '\0';
  TellTool(TTM_ADDTOOLA, 0);
  // Lets the text break at its CR LF.
  SendMessageA(g_tip, TTM_SETMAXTIPWIDTH, 0, TipLayoutAt(WindowDpi(owner)).maxWidth);
  return g_tip;
}

void UpdateText() {
  FormatTimeTip(g_tipText, sizeof g_tipText, g_app, ReadClockNow());
  TellTool(TTM_UPDATETIPTEXTA, 0);
  // A tracked tip takes its new text (and size) when it is activated again.
  if (g_tipShown) TellTool(TTM_TRACKACTIVATE, TRUE);
}

}  // namespace

int TrackTimeTip(WindowHandle window) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_HOVER | TME_LEAVE | TME_NONCLIENT;
  track.hwndTrack = ToHwnd(window);
  track.dwHoverTime = HOVER_DEFAULT;
  TrackMouseEvent(&track);
  return 0;
}

int OnNcMouseHover(WindowHandle window) {
  HWND owner = ToHwnd(window);
  // Over a box or the notice the tip would hide what they say.
  const bool popupOpen = GetLastActivePopup(owner) != owner || OpenEndNotice() != kNoWindow;
  if (AvoidanceSunk(g_app.settings) || MenuOpen(g_app) || popupOpen) return 0;
  HWND tip = TipFor(owner);
  if (tip == nullptr) return 0;
  UpdateText();
  POINT pointer;
  GetCursorPos(&pointer);
  // Below the pointer, so that the tip does not sit under it.
  const int below = TipLayoutAt(WindowDpi(owner)).belowPointer;
  SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(pointer.x, pointer.y + below));
  TellTool(TTM_TRACKACTIVATE, TRUE);
  g_tipShown = true;
  return 0;
}

int OnNcMouseLeave() {
  HideTimeTip();
  return 0;
}

void HideTimeTip() {
  if (!g_tipShown || g_tip == nullptr) return;
  TellTool(TTM_TRACKACTIVATE, FALSE);
  g_tipShown = false;
}

void RefreshTimeTip() {
  if (g_tipShown && g_tip != nullptr && IsWindow(g_tip)) UpdateText();
}
