#include "window/end_notice.h"

#include <windows.h>

#include "script/paths.h"
#include "window/string_message.h"
#include "win32/win32_handles.h"

const char kEndNoticeClass[] = "VantorelEndNotice";

namespace {

constexpr UINT_PTR kCloseTimerId = 1;
constexpr UINT kShownFor = 10000;  // ms
constexpr int kMargin = 10;
constexpr int kIconSize = 32;
constexpr int kCorner = 14;
constexpr int kMaxTextWidth = 480;
constexpr DWORD kNoticeExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

HWND g_notice = nullptr;
char g_noticeText[kPathSize];
bool g_classRegistered = false;

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HRGN outline = CreateRoundRectRgn(0, 0, client.right, client.bottom, kCorner, kCorner);
  FillRgn(dc, outline, GetSysColorBrush(COLOR_INFOBK));
  FrameRgn(dc, outline, GetSysColorBrush(COLOR_WINDOWFRAME), 1, 1);
  DeleteObject(outline);
  DrawIconEx(dc, kMargin, kMargin, LoadIconA(nullptr, IDI_EXCLAMATION), kIconSize, kIconSize, 0, nullptr,
             DI_NORMAL);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT text = {2 * kMargin + kIconSize, kMargin, client.right - kMargin, client.bottom - kMargin};
  DrawTextA(dc, g_noticeText, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // a click closes it without taking the focus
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
  WNDCLASSA noticeClass{};
  noticeClass.style = CS_DROPSHADOW;
  noticeClass.lpfnWndProc = NoticeProc;
  noticeClass.hInstance = instance;
  noticeClass.hCursor = LoadCursorA(nullptr, IDC_HAND);  // it can be clicked
  noticeClass.lpszClassName = kEndNoticeClass;
  g_classRegistered = RegisterClassA(&noticeClass) != 0;
}

SIZE NoticeSize() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT text = {0, 0, kMaxTextWidth, 0};
  DrawTextA(dc, g_noticeText, -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  const int textHeight = text.bottom > kIconSize ? text.bottom : kIconSize;
  return SIZE{text.right + kIconSize + 3 * kMargin, textHeight + 2 * kMargin};
}

}  // namespace

WindowHandle ShowEndNotice(WindowHandle owner, const char* text) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterNoticeClass(instance);
  if (g_notice != nullptr) DestroyWindow(g_notice);
  CopyBounded(g_noticeText, sizeof g_noticeText, text);
  const SIZE size = NoticeSize();
  const Point32 at = PopupPlace(size.cx, size.cy);  // where a box of its size would go
  HWND notice = CreateWindowExA(kNoticeExStyle, kEndNoticeClass, "", WS_POPUP, at.x, at.y, size.cx, size.cy,
                                ToHwnd(owner), nullptr, instance, nullptr);
  if (notice == nullptr) return kNoWindow;
  g_notice = notice;
  SetWindowRgn(notice, CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, kCorner, kCorner), FALSE);
  SetTimer(notice, kCloseTimerId, kShownFor, nullptr);
  ShowWindow(notice, SW_SHOWNOACTIVATE);
  SetWindowPos(notice, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return FromHwnd(notice);
}
