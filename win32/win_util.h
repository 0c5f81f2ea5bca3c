// Windows only, as all of win32/: Win32 helpers that several parts of the timer window share.
#pragma once
#include <windows.h>

#include <cstdint>

#include "script/app_state.h"

// SetWindowPos flag sets that change one thing and leave activation alone; the z-order alone
// is kSwpZOrderOnly (runner/desktop_constants.h), which the portable core passes too.
constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
constexpr UINT kResizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

// SetWindowPos with kMoveOnly, and with kResizeOnly.
void MoveWindowTo(HWND window, Point32 at);
void ResizeWindow(HWND window, SIZE size);

// The key or mouse button virtualKey is down at this moment.
bool KeyHeld(int virtualKey);

// The key virtualKey was down when the input being handled came (the thread's key state),
// or is down now: what a key or command handler asks. A Ctrl let go before a busy thread
// reads the S still makes Ctrl+S; one pressed while another program had the keyboard is
// in no key message of this thread, and is seen down now.
bool KeyHeldForInput(int virtualKey);

// The program file's full path as the system loaded it, through PathInCodePage, read once: the
// command line may name the program without folder or extension. Empty when it has no such
// form.
const char* ProgramFilePath();

// The process's command line in the code page, read once: an absolute argument whose name the
// code page lacks by its short form, else what the code page lacks is '?', which names no file,
// never a look-alike, which may name another.
const char* ProgramCommandLine();

// The file named name in the program file's folder, into out (kPathSize bytes); false when
// the program's path is unknown or the result does not fit.
bool PathBesideProgram(const char* name, char* out);

// The DPI of the monitor window is on (the system's DPI where the system cannot say, or for
// no window).
int WindowDpi(HWND window);

// The DPI of the timer window.
int TimerDpi();

// System metric index at dpi.
int MetricAt(int index, int dpi);

// The stock GUI font at dpi: the stock font itself at the system's DPI, else one made to the
// size it has there, kept until a font for another DPI is asked for.
HFONT GuiFontAt(int dpi);

// The height of GuiFontAt(dpi) in pixels.
int GuiFontHeight(int dpi);

// The timer window's compact size at its DPI: a caption bar without client area.
SIZE CompactTimerSize();
SIZE CompactTimerSizeAt(int dpi);

// The system's shared cursor id (IDC_...) at its default size, as LoadCursorA gives it.
HCURSOR SystemCursor(const char* id);

// String stringId of the program's string table into out (kStringTextSize bytes); empty when
// the table lacks it.
void LoadTableString(std::uint32_t stringId, char* out);

// path into buffer (kPathSize bytes) for a box that names it and then string stringId: given
// up in its middle where it is long (CopyPathShortened), so that the whole string still fits;
// path may be buffer itself.
void CopyPathBeforeString(char* buffer, const char* path, std::uint32_t stringId);

// message sent to control through its class's own UTF-16 procedure, and its result: through an
// ANSI window's or a subclass's, a text would arrive with '?' or a look-alike for what the code
// page lacks.
LRESULT SendToClassProcW(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Menu entry id (by command) enabled or grayed, checked or unchecked.
void EnableMenuEntry(HMENU menu, UINT id, bool enabled);
void CheckMenuEntry(HMENU menu, UINT id, bool checked);
