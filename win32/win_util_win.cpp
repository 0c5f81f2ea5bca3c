#include "win32/win_util.h"

#include <cstring>

#include "resources/string_table.h"
#include "win32/code_page_path_win.h"
#include "win32/late_bound_win.h"
#include "win32/win32_handles.h"
#include "script/app_state.h"
#include "script/layout.h"
#include "script/paths.h"

bool KeyHeld(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

bool KeyHeldForInput(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0 || KeyHeld(virtualKey); }

namespace {

constexpr int kFallbackFontHeight = 15;

// At namespace scope, so that no thread-safe guard for a function-local static is linked in.
HFONT g_scaledFont = nullptr;
int g_scaledFontDpi = 0;

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kBaseDpi;
}

// The stock font's LOGFONT; false where it cannot be read.
bool StockFont(LOGFONTA* font) { return GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof *font, font) != 0; }

}  // namespace

// The per-monitor calls are new in Windows 10, so they are looked up rather than linked.
int WindowDpi(HWND window) {
  auto dpiOf = LateBound<UINT(WINAPI*)(HWND)>("user32.dll", "GetDpiForWindow");
  const int dpi = window != nullptr && dpiOf != nullptr ? static_cast<int>(dpiOf(window)) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

int TimerDpi() { return WindowDpi(ToHwnd(g_app.mainWindow)); }

int MetricAt(int index, int dpi) {
  auto metricAt = LateBound<int(WINAPI*)(int, UINT)>("user32.dll", "GetSystemMetricsForDpi");
  // Without the call the system has one DPI, the one its metrics are at.
  return metricAt != nullptr ? metricAt(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

HFONT GuiFontAt(int dpi) {
  const int systemDpi = SystemDpi();
  LOGFONTA font;
  if (dpi == systemDpi || !StockFont(&font)) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (g_scaledFont != nullptr && g_scaledFontDpi == dpi) return g_scaledFont;
  font.lfHeight = FontHeightAt(font.lfHeight, systemDpi, dpi);
  HFONT made = CreateFontIndirectA(&font);
  if (made == nullptr) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The old font goes: its one user, the pane, is given the new one at once.
  if (g_scaledFont != nullptr) DeleteObject(g_scaledFont);
  g_scaledFont = made;
  g_scaledFontDpi = dpi;
  return made;
}

int GuiFontHeight(int dpi) {
  LOGFONTA font;
  if (!StockFont(&font)) return ScaleToDpi(kFallbackFontHeight, dpi);
  const int height = FontHeightAt(font.lfHeight, SystemDpi(), dpi);
  return height < 0 ? -height : height;
}

void MoveWindowTo(HWND window, Point32 at) { SetWindowPos(window, nullptr, at.x, at.y, 0, 0, kMoveOnly); }

void ResizeWindow(HWND window, SIZE size) { SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, kResizeOnly); }

SIZE CompactTimerSize() { return CompactTimerSizeAt(TimerDpi()); }

SIZE CompactTimerSizeAt(int dpi) {
  const Size32 size = CompactTimerLayout(MetricAt(SM_CXMIN, dpi), MetricAt(SM_CYMIN, dpi), dpi);
  return {size.width, size.height};
}

const char* ProgramFilePath() {
  static char path[MAX_PATH];
  if (path[0] == '\0') {
    WCHAR wide[MAX_PATH];
    // A cut path (the whole buffer used) would name another file.
    if (GetModuleFileNameW(nullptr, wide, MAX_PATH) - 1 >= MAX_PATH - 1 || !PathInCodePage(wide, path)) path[0] = '\0';
  }
  return path;
}

const char* ProgramCommandLine() {
  // A command line holds 32767 units, each two bytes here at most; a short form put in place
  // of the argument may be longer than the argument by up to a path.
  static char line[2 * 32768 + MAX_PATH];
  if (line[0] == '\0' && !TextInCodePage(GetCommandLineW(), line, 2 * 32768)) {
    // A script named by a long name the code page lacks (a double click in Explorer) goes by its
    // short form. Each unit the code page lacks is one '?' here, so the bytes before the
    // argument convert back to as many units as precede it in the UTF-16 line. A relative
    // argument is taken from the program's folder, where its short form may name another file.
    const CommandLineParts parts = SplitCommandLine(line, ProgramFilePath());
    if (parts.argument != nullptr && parts.argumentLength < MAX_PATH && IsAbsolutePath(parts.argument)) {
      const int offset = static_cast<int>(parts.argument - line);
      const int units =
          MultiByteToWideChar(CP_ACP, 0, parts.argument, static_cast<int>(parts.argumentLength), nullptr, 0);
      WCHAR argument[MAX_PATH];
      std::memcpy(argument, GetCommandLineW() + MultiByteToWideChar(CP_ACP, 0, line, offset, nullptr, 0),
                  units * sizeof(WCHAR));
      argument[units] = L'\0';
      // Without a short form the argument is written back as it was, '?' and all: it fits.
      PathInCodePage(argument, line + offset);
    }
  }
  return line;
}

bool PathBesideProgram(const char* name, char* out) {
  const char* program = ProgramFilePath();
  const std::size_t folder = static_cast<std::size_t>(FileNamePart(program) - program);
  if (program[0] == '\0' || folder + std::strlen(name) + 1 > kPathSize) return false;
  CopyBounded(out, folder + 1, program);
  CopyString(out + folder, name);
  return true;
}

HCURSOR SystemCursor(const char* id) {
  return static_cast<HCURSOR>(LoadImageA(nullptr, id, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

void LoadTableString(std::uint32_t stringId, char* out) {
  if (LoadStringA(ToInstance(g_app.instance), stringId, out, static_cast<int>(kStringTextSize)) <= 0) {
    out[0] = '\0';
  }
}

void CopyPathBeforeString(char* buffer, const char* path, std::uint32_t stringId) {
  char text[kStringTextSize];
  LoadTableString(stringId, text);
  CopyPathShortened(buffer, kPathSize - std::strlen(text), path);
}

LRESULT SendToClassProcW(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC own = reinterpret_cast<WNDPROC>(GetClassLongPtrW(control, GCLP_WNDPROC));
  return CallWindowProcW(own, control, message, wParam, lParam);
}

void EnableMenuEntry(HMENU menu, UINT id, bool enabled) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CheckMenuEntry(HMENU menu, UINT id, bool checked) {
  CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}
