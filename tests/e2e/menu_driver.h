// The popup menu and the editor pane of the real program worked as a user works them: a right
// click on the caption, keys to move to an entry and pick it, the file dialogs filled in.
// Another process cannot read the menu's items under Wine, so effects are checked from outside.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace e2e {

constexpr int kEditorControlId = 0x80F0;
constexpr int kFileNameEditId = 1148;

// The keys that pick the entry with command id (resources/resource.h) from an opened menu:
// Left and Home to its first row, Down to the entry's row, and for an entry of a submenu Right
// and Down to its row there, then Return. The rows come from the menu resource of
// Vantorel.exe, so they follow the menu as it is built.
std::vector<WPARAM> Entry(UINT id);

HWND VisibleMenu(DWORD processId);
std::size_t VisibleMenus(DWORD processId);  // the menu and its open submenus
// A right click on the caption (or the taskbar's request at a screen point); the menu window.
HWND OpenMenu(HWND timer, UINT message = WM_NCRBUTTONDOWN, POINT at = {-1, -1});
void PressKeys(HWND menu, const std::vector<WPARAM>& keys);
// Picks an entry by keys. A grayed entry cannot be picked: the menu stays open until the wait
// is over, and is then closed with Esc, as a user would. False when the menu did not open.
bool Choose(HWND timer, const std::vector<WPARAM>& keys);

// A started program with its timer window, asked to close at the end.
struct Program {
  explicit Program(const std::string& script);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Process process;
  HWND timer = nullptr;
};

// A program on a script that ends at a clock time `ahead` seconds after the script was written.
// The program reads that time as it starts, and a start slower than the time to it takes it
// for tomorrow's: such a start is left and made again (three at most), each end leaving the last
// start's time as well. script(end, ahead, attempt) writes the script for the end "H:MM:SS" and
// gives its path.
struct ClockEndStart {
  std::unique_ptr<Program> program;  // null after three slow starts or an end past midnight
  bool pastMidnight = false;
  int ahead = 0;                     // the seconds from the last writing to its end
  ULONGLONG written = 0;             // GetTickCount64 when the last script was written
};
ClockEndStart StartBeforeClockEnd(
    int ahead, const std::function<std::string(const std::string& end, int ahead, int attempt)>& script);
// Start-section lines that hold the thread for at least seconds; one wait line holds 10 s at most.
std::string HoldLines(int seconds);

HWND Editor(HWND timer);
// The window has a client area: the pane is open (closed, only the caption bar is left).
bool PaneOpen(HWND timer);
// Opens the pane through its menu entry; its edit control once the pane is open, else null.
// The control outlives a closed pane, so its existence alone says nothing.
HWND OpenPane(HWND timer);
// Text put in by the program (as a load does): the control does not count it as an edit.
void SetEditorText(HWND editor, const std::string& text);
// A key typed at the end of the text: an edit of the user's.
bool TypeAtEnd(HWND editor, char key);
// Puts text into the pane, types ';' at its end and chooses the apply entry: the pane then holds,
// and the program has applied, text + ";". False when the typing or the menu failed.
bool TypeAndApply(HWND timer, HWND editor, const std::string& text);

bool WaitForPosition(HWND window, int x, int y, DWORD timeoutMs = kWaitMs);
// Types path into the open or save dialog owned by the timer window, its title checked against
// expectedTitle; the dialog, or null. A path in UTF-16 may hold what the code page lacks.
HWND TypeIntoFileDialog(HWND timer, const std::string& expectedTitle, const std::string& path);
HWND TypeIntoFileDialog(HWND timer, const std::string& expectedTitle, const std::wstring& path);
// The same, then presses its OK.
bool FillFileDialog(HWND timer, const std::string& expectedTitle, const std::string& path);
bool FillFileDialog(HWND timer, const std::string& expectedTitle, const std::wstring& path);

// A line of a section that starts the fixture, which writes marker once it is up.
std::string FixtureLine(const std::string& marker);
// A file is there; as long as a start is waited for, since most are a started fixture's marker.
bool Appears(const std::string& path, DWORD timeoutMs = kStartWaitMs);
// The main window of a fixture the driver started, or null once the wait is over.
HWND FixtureWindow(const Process& fixture);

}  // namespace e2e
