// Driving the real Vantorel.exe from another process in the same Wine session: starting it
// with scripts, finding its timer window and message boxes, reading what they show, pressing
// their buttons, holding Shift or Ctrl and taking screenshots. Every wait polls with a timeout.
//
// Layout the driver relies on (the build folder of the windows preset):
//   BUILD\Vantorel.exe            the program under test
//   BUILD\tests\e2e_tests.exe     this driver
//   BUILD\tests\fixture_app.exe   the stand-in "other program"
//   BUILD\e2e-shots\NAME.bmp      screenshots of important states
#pragma once
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

constexpr DWORD kWaitMs = 10000;
constexpr DWORD kQuietMs = 1500;  // how long something that should not happen is given to happen
// A program's first window: a start under Wine on a busy machine (process, libraries, the
// display's connection) has taken longer than kWaitMs.
constexpr DWORD kStartWaitMs = 30000;

// Polls done() every 20 ms until it answers true or timeoutMs has passed; its last answer.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs);

std::string BuildFolder();   // the parent of the folder that holds this driver
std::string ProgramPath();   // Vantorel.exe in the build folder
std::string FixturePath();   // fixture_app.exe next to this driver

// A fresh folder under the temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// A script: the header line, then the lines given, each ended by CR LF. Literals of the
// tests are Shift-JIS already.
std::string ScriptText(std::initializer_list<std::string> lines);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
std::string ReadFileBytes(const std::string& path);
// UTF-16 text as UTF-8 bytes.
std::string Utf8(const std::wstring& wide);
// Text of the ANSI code page as UTF-16, for names that hold characters the code page lacks.
std::wstring Wide(const std::string& text);
// The bytes into a file whose name the code page may lack.
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
// Names of the entries directly in folder, in the order the folder lists them, space-separated;
// "<none>" when it cannot be read.
std::string Listing(const std::string& folder);
// The 8.3 short form of an existing path; empty when the system gives none.
std::string ShortPath(const std::string& path);
std::string ShortPath(const std::wstring& path);

// A process the driver started; ended (by its handle) if it still runs at destruction.
class Process {
 public:
  // Runs "exe" followed by a space and arguments (when not empty), as written. With a
  // typedName, the command line names the program so instead ("vantorel", as typed at a
  // prompt), while exe is still the file started. creationFlags go to CreateProcess
  // (CREATE_NEW_CONSOLE: a console of its own, as Explorer gives a console program).
  explicit Process(const std::string& exe, const std::string& arguments = "", const std::string& typedName = "",
                   DWORD creationFlags = 0);
  // "exe" arguments in UTF-16, as Explorer passes names the code page lacks.
  Process(const std::wstring& exe, const std::wstring& arguments);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool Started() const { return info_.hProcess != nullptr; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Running() const;
  bool WaitExit(DWORD timeoutMs = kWaitMs) const;
  DWORD ExitCode() const;  // STILL_ACTIVE while it runs

 private:
  void Created(bool created);
  PROCESS_INFORMATION info_{};
};

// Top-level windows of a class (any process when processId is 0), top of the z-order first.
std::vector<HWND> TopLevelWindows(const char* className, DWORD processId = 0);
// The timer window of the process (class "　Vantorel"), or null after timeoutMs.
HWND WaitForTimerWindow(DWORD processId, DWORD timeoutMs = kStartWaitMs);

std::string WindowText(HWND window);  // the whole text, through WM_GETTEXT with a timeout; empty when it fails
RECT WindowRect(HWND window);
DWORD ProcessOf(HWND window);

// Visible message boxes (#32770) owned by owner, newest first.
std::vector<HWND> OwnedBoxes(HWND owner);
HWND WaitForOwnedBox(HWND owner, DWORD timeoutMs = kWaitMs);
// The one whose text holds part: a file dialog that is still closing is passed by.
HWND WaitForOwnedBoxSaying(HWND owner, const std::string& part, DWORD timeoutMs = kWaitMs);
// A visible box of the process that has no owner.
HWND WaitForUnownedBox(DWORD processId, DWORD timeoutMs = kWaitMs);
std::string BoxText(HWND box);  // the text of its control 0xFFFF
void PressOk(HWND box);         // BM_CLICK on button 1
void PressButton(HWND box, int id);  // BM_CLICK on the button id (IDYES, IDNO, IDCANCEL...)
// The work area of the monitor the window is on.
RECT WorkAreaOf(HWND window);
// The keyboard focus of the thread that owns window.
HWND FocusOf(HWND window);
// A key pressed and let go through the system's input: it reaches the focus of the
// foreground window.
void TapKey(int virtualKey);

// Reads the caption every 20 ms while the window exists, up to timeoutMs, and returns the
// distinct captions in the order seen.
std::vector<std::string> CaptionsUntilGone(HWND window, DWORD timeoutMs);
// The seconds the timer's caption reads, or -1.
int CaptionSeconds(HWND timer);
// Waits until the caption reads text.
bool WaitForCaption(HWND window, const std::string& text, DWORD timeoutMs = kWaitMs);
// The seconds a timer caption reads ("%3d：%02d：%02d"), or -1.
long CaptionSeconds(const std::string& caption);

// The Unix name of a Windows path, in the ANSI code page as a command line for a Unix program
// takes it; empty where there is no Wine.
std::string UnixPath(const std::string& windowsPath);

// The same file through the drive letter that holds the whole Unix tree, a second letter onto
// its folder as a mapped or substituted drive is; empty where there is no Wine.
std::string OnTheRootDrive(const std::string& windowsPath);

// Runs a Unix shell command (inside double quotes on the shell's command line) and waits for
// it to end; false where there is no Wine or it failed. A Unix program started by
// CreateProcess gets no handle, so the shell leaves its exit code in a file.
bool RunShell(const std::string& command);

// For its lifetime nobody may create, change or remove a file in the folder, the
// administrator neither: the Unix immutable attribute (the read-only attribute of a Windows
// folder stops nothing, and the tests run as root). Locked() is false where that failed.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::string& folder);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Locked() const { return locked_; }

 private:
  std::string unixPath_;
  bool locked_ = false;
};

// Runs xdotool on the X server Wine draws on and waits for it to end; false where there is
// none (Windows) or it failed. Under Wine the modifier keys follow X: a key that X does not
// hold is let go by Wine at the next pointer event.
bool RunXdotool(const std::string& arguments);

// Holds a modifier key (VK_SHIFT or VK_CONTROL) down for its lifetime, in X and for Wine.
// Its end lets the key go in both and waits until GetAsyncKeyState reads it as up.
class ModifierDown {
 public:
  explicit ModifierDown(int virtualKey);
  ~ModifierDown();
  ModifierDown(const ModifierDown&) = delete;
  ModifierDown& operator=(const ModifierDown&) = delete;
  bool Held() const;  // GetAsyncKeyState reads the key as down

 private:
  int virtualKey_;
};

class ShiftDown : public ModifierDown {
 public:
  ShiftDown() : ModifierDown(VK_SHIFT) {}
};

class ControlDown : public ModifierDown {
 public:
  ControlDown() : ModifierDown(VK_CONTROL) {}
};

// Real pointer input: the system sends the window under it WM_NCMOUSEMOVE. Under Wine this
// moves the X pointer as well, and the events of that move carry the modifier keys X holds.
void MoveCursorTo(int x, int y);
void MoveCursorOnto(HWND window);     // to its middle, in two steps
void MoveCursorAwayFrom(HWND window); // below and right of it
bool IsTopmost(HWND window);

// A user32 entry of Windows 10, looked up: null where the system lacks it.
template <typename Call>
Call User32Call(const char* name) {
  FARPROC found = GetProcAddress(GetModuleHandleA("user32.dll"), name);
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

// The driver took per-monitor DPI awareness (as the program does), so that it sees the
// program's windows unscaled.
bool DriverDpiAware();

// The visible warning notices (class VantorelEndNotice) the timer window owns.
std::vector<HWND> OwnedNotices(HWND timer);
// The hover tip of the process while it shows, else null.
HWND VisibleTip(DWORD processId);
// The two rectangles share a pixel.
bool Overlap(const RECT& a, const RECT& b);

// Lets Shift and Ctrl go in X and for Wine; true once GetAsyncKeyState reads both as up.
bool ReleaseModifiers();

// Saves the whole desktop as BUILD\e2e-shots\name.bmp once it has stopped changing (what was
// just shown has painted); the path, or empty when it failed or never settled.
std::string SaveScreenshot(const std::string& name);

}  // namespace e2e
