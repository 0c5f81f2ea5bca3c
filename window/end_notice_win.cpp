#include "window/end_notice.h"

#include <windows.h>

#include "script/apply.h"
#include "script/layout.h"
#include "script/paths.h"
#include "script/placement.h"
#include "window/string_message.h"
#include "window/time_tip.h"
#include "win32/win32_handles.h"
#include "win32/win_util.h"

const char kEndNoticeClass[] = "VantorelEndNotice";

namespace {

constexpr UINT_PTR kCloseTimerId = 1;
constexpr UINT kShownFor = 10000;  // ms
constexpr DWORD kNoticeExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
constexpr UINT kTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

HWND g_notice = nullptr;
char g_noticeText[kPathSize];
int g_noticeDpi;             // the DPI the notice was last laid out for (LayOut sets it first)
NoticeLayout g_layout;       // its measures at that DPI
bool g_classRegistered = false;

// The warning sign in the notice's own colours, so that it reads under any colour scheme: a
// disc of the text colour with an exclamation mark of the background's.
void PaintSign(HDC dc) {
  const NoticeLayout& layout = g_layout;
  const int left = layout.margin;
  const int top = layout.margin;
  const int size = layout.iconSize;
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_INFOTEXT));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, left, top, left + size + 1, top + size + 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  const int bar = size / 8 > 0 ? size / 8 : 1;
  const int middle = left + size / 2;
  const RECT stroke = {middle - bar, top + size / 5, middle + bar, top + size * 3 / 5};
  const RECT dot = {middle - bar, top + size * 7 / 10, middle + bar, top + size * 7 / 10 + 2 * bar};
  FillRect(dc, &stroke, GetSysColorBrush(COLOR_INFOBK));
  FillRect(dc, &dot, GetSysColorBrush(COLOR_INFOBK));
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const NoticeLayout& layout = g_layout;
  RECT client;
  GetClientRect(window, &client);
  HRGN outline = CreateRoundRectRgn(0, 0, client.right, client.bottom, layout.corner, layout.corner);
  FillRgn(dc, outline, GetSysColorBrush(COLOR_INFOBK));
  FrameRgn(dc, outline, GetSysColorBrush(COLOR_INFOTEXT), 1, 1);
  DeleteObject(outline);
  PaintSign(dc);
  HGDIOBJ oldFont = SelectObject(dc, GuiFontAt(g_noticeDpi));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT text = {2 * layout.margin + layout.iconSize, layout.margin, client.right - layout.margin,
               client.bottom - layout.margin};
  DrawTextA(dc, g_noticeText, -1, &text, kTextFormat);
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

// The notice's size for its text at its DPI.
SIZE NoticeSizeNow() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, GuiFontAt(g_noticeDpi));
  RECT text = {0, 0, g_layout.maxTextWidth, 0};
  DrawTextA(dc, g_noticeText, -1, &text, DT_CALCRECT | kTextFormat);
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  const Size32 size = NoticeSize(g_layout, text.right, text.bottom);
  return {size.width, size.height};
}

// Sized and shaped for the DPI of its monitor, where a box of its size goes, or beside the
// box that is open.
void LayOut(HWND notice) {
  g_noticeDpi = WindowDpi(notice);
  g_layout = NoticeLayoutAt(g_noticeDpi);
  const SIZE size = NoticeSizeNow();
  // A top-level window's parent field holds its owner.
  HWND timer = reinterpret_cast<HWND>(GetWindowLongPtrA(notice, GWLP_HWNDPARENT));
  HWND box = timer != nullptr ? GetLastActivePopup(timer) : nullptr;
  Point32 at = PopupPlace(size.cx, size.cy);
  RECT boxRect;
  Rect32 area;
  if (box != nullptr && box != timer && GetWindowRect(box, &boxRect) && WorkAreaAt(at, &area)) {
    at = BesideBox({boxRect.left, boxRect.top, boxRect.right, boxRect.bottom}, size.cx, size.cy, area);
  }
  const int corner = g_layout.corner;
  SetWindowRgn(notice, CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, corner, corner), TRUE);
  SetWindowPos(notice, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
}

LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // a click closes it without taking the focus
    case WM_DPICHANGED: LayOut(window); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_TIMER: DestroyWindow(window); return 0;
    case WM_NCDESTROY:
      if (window == g_notice) g_notice = nullptr;
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

void RegisterNoticeClass(HINSTANCE instance) {
  if (g_classRegistered) return;
  WNDCLASSEXA noticeClass{};
  noticeClass.cbSize = sizeof noticeClass;
  noticeClass.style = CS_DROPSHADOW;
  noticeClass.lpfnWndProc = NoticeProc;
  noticeClass.hInstance = instance;
  noticeClass.hCursor = SystemCursor(IDC_HAND);  // it can be clicked
  noticeClass.lpszClassName = kEndNoticeClass;
  g_classRegistered = RegisterClassExA(&noticeClass) != 0;
}

}  // namespace

WindowHandle ShowEndNotice(WindowHandle owner, const char* text) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterNoticeClass(instance);
  if (g_notice != nullptr) DestroyWindow(g_notice);
  CopyBounded(g_noticeText, sizeof g_noticeText, text);
  HideTimeTip();
  // Its name is what it shows, so that a screen reader reads it out.
  HWND notice = CreateWindowExA(kNoticeExStyle, kEndNoticeClass, g_noticeText, WS_POPUP, 0, 0, 0, 0, ToHwnd(owner),
                                nullptr, instance, nullptr);
  if (notice == nullptr) return kNoWindow;
  g_notice = notice;
  LayOut(notice);
  SetTimer(notice, kCloseTimerId, kShownFor, nullptr);
  ShowWindow(notice, SW_SHOWNOACTIVATE);
  // Said once, as it appears: its text does not change while it shows.
  NotifyWinEvent(EVENT_SYSTEM_ALERT, notice, OBJID_CLIENT, CHILDID_SELF);
  return FromHwnd(notice);
}

WindowHandle OpenEndNotice() { return FromHwnd(g_notice); }

void KeepNoticeBeside(WindowHandle box) {
  if (g_notice != nullptr && box != FromHwnd(g_notice)) LayOut(g_notice);
}
