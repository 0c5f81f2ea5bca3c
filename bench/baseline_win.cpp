// baseline.exe: the floor for any Win32 program here. It registers a class and shows a bare
// caption window with the timer window's class style, window styles, size and first caption,
// and does nothing else. Arguments, in any order:
//   timer   rewrites the caption with a count on a 1-second timer, as the cheapest possible
//           counting window would
//   edit    once the window is given a client area, fills it with an edit control of the
//           editor pane's styles and font: the floor for the pane
//
// The probe finds it by its class, kBaselineClass in bench/probe_win.cpp.
#include <windows.h>

#include <cstring>

namespace {

constexpr char kClassName[] = "VantorelBaseline";
constexpr char kInitialCaption[] = "  0：00：00";
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;
constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// The editor pane's.
constexpr DWORD kEditStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriod = 1000;

unsigned g_count = 0;
bool g_withEdit = false;
HWND g_edit = nullptr;

void CALLBACK CountTick(HWND window, UINT, UINT_PTR, DWORD) {
  ++g_count;
  char caption[32];
  wsprintfA(caption, "%3u：%02u：%02u", g_count / 3600, g_count % 3600 / 60, g_count % 60);
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption));
}

void FillWithEdit(HWND window, int width, int height) {
  if (g_edit == nullptr) {
    g_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", kInitialCaption, kEditStyle, 0, 0, width, height, window,
                             nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)),
                             nullptr);
    SendMessageA(g_edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 1);
  }
  MoveWindow(g_edit, 0, 0, width, height, TRUE);
}

LRESULT CALLBACK BaselineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && g_withEdit && LOWORD(lParam) > 0 && HIWORD(lParam) > 0) {
    FillWithEdit(window, LOWORD(lParam), HIWORD(lParam));
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  g_withEdit = std::strstr(commandLine, "edit") != nullptr;
  WNDCLASSA windowClass{};
  windowClass.style = kClassStyle;
  windowClass.lpfnWndProc = BaselineProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);

  HWND window = CreateWindowExA(kExStyle, kClassName, kInitialCaption, kStyle, 100, 100,
                                GetSystemMetrics(SM_CXMIN) + 27, GetSystemMetrics(SM_CYMIN), nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  if (std::strstr(commandLine, "timer") != nullptr) SetTimer(window, kTimerId, kTimerPeriod, CountTick);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
