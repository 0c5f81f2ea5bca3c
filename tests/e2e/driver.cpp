/*
 * Drives a program from outside through its windows: it starts processes, finds top-level windows
 * by class, owner and process, reads their text with timed messages, posts button clicks and feeds
 * in keys and pointer moves. A search takes one snapshot of the desktop, and the waiting functions
 * repeat such a snapshot inside WaitUntil until it yields something or time runs out. Modifier
 * keys travel two ways, to X through xdotool and to the system through SendInput, and xdotool's
 * success comes back through the exit code file that RunShell reads. Most helpers report failure
 * as null, false or an empty string, so a test has to check the result itself.
 */
#include "tests/e2e/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "resources/program_names.h"
#include "script/paths.h"
#include "tests/e2e/debug_output.h"
#include "tests/tools/absolute_mouse_move_win.h"

namespace e2e {

namespace {

// The driver measures the program's windows in the program's own pixels: aware of the
// monitor's DPI as the program is, it sees no coordinate scaled between the two.
const bool g_dpiAware = [] {
  const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
  auto set = User32Call<BOOL(WINAPI*)(HANDLE)>("SetProcessDpiAwarenessContext");
  // System-wide awareness is the fallback, both where the entry is lacking and where the call is
  // refused. This runs during static initialisation, ahead of main, because awareness has to be
  // settled before the process makes windows.
  if (set == nullptr || !set(perMonitorV2)) SetProcessDPIAware();
  auto context = User32Call<HANDLE(WINAPI*)()>("GetThreadDpiAwarenessContext");
  auto awareness = User32Call<int(WINAPI*)(HANDLE)>("GetAwarenessFromDpiAwarenessContext");
  // The outcome is read back from the thread instead of trusting the calls above. 0 means unaware,
  // so system-wide awareness counts as aware too; without the two query entries the answer is
  // false.
  return context != nullptr && awareness != nullptr && awareness(context()) != 0;
}();

constexpr DWORD kPollMs = 20;
// Applies to each message separately, so WindowText can take about two seconds on a window that
// does not answer, and a WaitUntil whose condition calls it can overrun its own timeout by that
// much.
constexpr UINT kQueryTimeoutMs = 1000;

// Without its last backslash; the build folder may have a Japanese name too.
std::string FolderOf(const std::string& path) {
  const std::size_t name = static_cast<std::size_t>(FileNamePart(path.c_str()) - path.c_str());
  // name is the offset of the file name, and name - 1 drops the separator before it: for
  // C:\b\a.exe it is 5 and the result is C:\b. Offset 0 is caught first, since 0 - 1 would wrap to
  // a huge length and return the whole path.
  return name == 0 ? std::string() : path.substr(0, name - 1);
}

std::string DriverFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return FolderOf(std::string(path, length));
}

bool HasClass(HWND window, const char* className) {
  char name[64];
  // The comparison is exact. A window that closed during the enumeration gives length 0 and simply
  // does not match.
  return GetClassNameA(window, name, sizeof name) > 0 && std::string(name) == className;
}

// The filter and the result list that EnumWindows hands through to CollectWindow. A null className
// or a processId of 0 switches that test off; found belongs to the caller.
struct Collect {
  const char* className;
  DWORD processId;
  std::vector<HWND>* found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  Collect* collect = reinterpret_cast<Collect*>(data);
  // A window that does not match still answers TRUE, because FALSE would end the whole
  // enumeration.
  if (collect->className != nullptr && !HasClass(window, collect->className)) return TRUE;
  if (collect->processId != 0 && ProcessOf(window) != collect->processId) return TRUE;
  collect->found->push_back(window);
  return TRUE;
}

HWND FirstOrNull(const std::vector<HWND>& windows) { return windows.empty() ? nullptr : windows.front(); }

}  // namespace

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (done()) return true;
    // The condition is asked once more after the deadline, so something that came true during the
    // last sleep still counts. It also means that done() runs at least once, even with a timeout
    // of 0.
    if (GetTickCount64() >= end) return done();
    Sleep(kPollMs);
  }
}

// Goes up twice: BUILD\tests\e2e_tests.exe gives BUILD\tests, and FolderOf then takes "tests" for
// the file name and gives BUILD. This works because FolderOf leaves no backslash at the end.
std::string BuildFolder() { return FolderOf(DriverFolder()); }
std::string ProgramPath() { return BuildFolder() + "\\Vantorel.exe"; }
std::string FixturePath() { return DriverFolder() + "\\fixture_app.exe"; }

TempFolder::TempFolder() {
  // Shared by all objects of this process, so two folders alive at once get different names.
  static int count = 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // Process ids come round again under Wine: a folder an earlier run left behind (a program
  // that wrote its marker after its test had ended) must not be taken over with its files.
  // The name is Japanese, as our users' are, with 表 and ソ, whose second byte is 0x5C.
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "予定表ソ-e2e-%lu-%d", GetCurrentProcessId(), ++count);
    path_ = std::string(temp) + name;
    // Only a name already taken is worth another number; any other error would come back on each
    // round, so it ends the loop. GetTempPathA ends its path with a backslash, hence none is added
    // here.
    if (CreateDirectoryA(path_.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

namespace {

// Works depth first, since RemoveDirectoryA takes only an empty folder: files and subfolders go
// before the folder that holds them.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // These two entries are the folder itself and its parent; following them would recurse
      // without end or delete outside the tree.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      // DeleteFileA refuses a read-only file, so the attributes are reset first. The test for a
      // folder below still uses the attributes found by the search.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &entry));
    // Closed before the folder is removed, because an open search handle keeps the folder in use.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string ShortPath(const std::string& path) { return ShortPath(Wide(path)); }

std::string ShortPath(const std::wstring& path) {
  WCHAR shortName[MAX_PATH];
  const DWORD length = GetShortPathNameW(path.c_str(), shortName, MAX_PATH);
  char ansi[2 * MAX_PATH];
  // GetShortPathNameW returns 0 on failure and the size it needs when the buffer is too small, so
  // a length of MAX_PATH or more means that shortName was not filled. ansi has two bytes for each
  // character, enough for a double-byte code page.
  const bool fits = length > 0 && length < MAX_PATH &&
                    WideCharToMultiByte(CP_ACP, 0, shortName, -1, ansi, sizeof ansi, nullptr, nullptr) > 0;
  return fits ? std::string(ansi) : std::string();
}

std::string Listing(const std::string& folder) {
  std::string names;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return "<none>";
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    names += names.empty() ? name : " " + name;
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return names;
}

std::string ScriptText(std::initializer_list<std::string> lines) {
  std::string text = "Vantorel\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given; text mode would turn the CR LF of a script into CR CR
  // LF. A file that cannot be opened is passed over without a report.
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// True for a folder as well as for a file.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  // A missing file reads the same as an empty one. RunShell relies on that while it polls for a
  // file the shell has not made yet.
  if (file == nullptr) return bytes;
  char chunk[512];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  std::fclose(file);
  return bytes;
}

std::string Utf8(const std::wstring& wide) {
  // The first call only measures, the second fills. The length is passed explicitly, so no
  // terminator is counted, and an empty text measures 0 and comes back empty.
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], length, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], length);
  return out;
}

Process::Process(const std::string& exe, const std::string& arguments, const std::string& typedName,
                 DWORD creationFlags) {
  std::string commandLine = typedName.empty() ? "\"" + exe + "\"" : typedName;
  if (!arguments.empty()) commandLine += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // exe goes in as the application name, so it alone decides which file starts, whatever typedName
  // puts in the command line: "vantorel" with "a.txt" gives the line vantorel a.txt. The buffer is
  // passed as writable memory, as CreateProcess asks for.
  Created(CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, creationFlags, nullptr, nullptr,
                         &startup, &info_) != 0);
}

Process::Process(const std::wstring& exe, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Created(CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &info_) != 0);
}

// The common end of both constructors. On failure info_ is zeroed, which makes Started() false and
// lets the destructor return at once. On success the process handle stays open, which also keeps
// the system from giving the process id to another process while this object lives.
void Process::Created(bool created) {
  if (!created) {
    info_ = PROCESS_INFORMATION{};
    return;
  }
  CloseHandle(info_.hThread);
  info_.hThread = nullptr;
  ForgetDebugOutputOf(info_.dwProcessId);
}

Process::~Process() {
  if (info_.hProcess == nullptr) return;
  if (Running()) {
    TerminateProcess(info_.hProcess, 99);
    // TerminateProcess only sets the end going. The wait lets the process let go of its files, so
    // that a TempFolder destroyed after this object can delete them.
    WaitForSingleObject(info_.hProcess, kWaitMs);
  }
  CloseHandle(info_.hProcess);
}

// Asks the handle, not the exit code: a process may itself end with the value of STILL_ACTIVE, but
// its handle is signalled only once it has ended.
bool Process::Running() const { return Started() && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

bool Process::WaitExit(DWORD timeoutMs) const {
  return Started() && WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD Process::ExitCode() const {
  // This is also the answer for a process that never started.
  DWORD code = STILL_ACTIVE;
  if (Started()) GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

std::vector<HWND> TopLevelWindows(const char* className, DWORD processId) {
  std::vector<HWND> found;
  Collect collect{className, processId, &found};
  // EnumWindows returns only after its last callback, so pointing it at these locals is sound.
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collect));
  return found;
}

HWND WaitForTimerWindow(DWORD processId, DWORD timeoutMs) {
  HWND window = nullptr;
  // The condition stores the handle as it tests it, so window is null afterwards exactly when the
  // last look found nothing.
  WaitUntil([&] { return (window = FirstOrNull(TopLevelWindows(kProgramTitle, processId))) != nullptr; },
            timeoutMs);
  return window;
}

std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  // Asked by message because GetWindowText does not fetch the text of a control in another
  // process. The timeout keeps a hung program from hanging the test with it.
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kQueryTimeoutMs, &length)) {
    return std::string();
  }
  // Room for a text that grew between the two questions; what comes back says how much it is.
  std::vector<char> text(length + 512);
  // The size passed includes the terminator; the length that comes back does not, and it replaces
  // the earlier estimate.
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kQueryTimeoutMs, &length)) {
    return std::string();
  }
  return std::string(text.data(), length);
}

RECT WindowRect(HWND window) {
  // Stays all zero when the window is already gone.
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

DWORD ProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

std::vector<HWND> OwnedBoxes(HWND owner) {
  std::vector<HWND> boxes;
  for (HWND box : TopLevelWindows("#32770")) {
    // #32770 is the class of dialogs in general, so a file dialog matches as well. The owner is
    // what ties a box to the program here, as the search covers all processes, and the visibility
    // test leaves out dialogs not yet shown or already hidden.
    if (GetWindow(box, GW_OWNER) == owner && IsWindowVisible(box)) boxes.push_back(box);
  }
  return boxes;
}

HWND WaitForOwnedBox(HWND owner, DWORD timeoutMs) {
  HWND box = nullptr;
  WaitUntil([&] { return (box = FirstOrNull(OwnedBoxes(owner))) != nullptr; }, timeoutMs);
  return box;
}

HWND WaitForOwnedBoxSaying(HWND owner, const std::string& part, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND box : OwnedBoxes(owner)) {
          // A later match replaces an earlier one, so of several matching boxes the lowest in the
          // z-order is returned. An empty part matches any owned box.
          if (BoxText(box).find(part) != std::string::npos) found = box;
        }
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

HWND WaitForUnownedBox(DWORD processId, DWORD timeoutMs) {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        for (HWND candidate : TopLevelWindows("#32770", processId)) {
          // GetWindow also answers null for a box that has just closed; IsWindowVisible then
          // rejects it.
          if (GetWindow(candidate, GW_OWNER) == nullptr && IsWindowVisible(candidate)) box = candidate;
        }
        return box != nullptr;
      },
      timeoutMs);
  return box;
}

std::string BoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text == nullptr ? std::string() : WindowText(text);
}

void PressOk(HWND box) { PressButton(box, IDOK); }

// Posted, not sent: a click may open another modal box, and a sent message would not return until
// that box was closed.
void PressButton(HWND box, int id) { PostMessageA(GetDlgItem(box, id), BM_CLICK, 0, 0); }

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The nearest monitor is taken when the window lies off all of them, so there is still a work
  // area to return. The call fails unless cbSize is set beforehand.
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // GetFocus knows only the caller's own thread, so the focus in another process is read from the
  // state of the thread that owns the window.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}


std::vector<std::string> CaptionsUntilGone(HWND window, DWORD timeoutMs) {
  std::vector<std::string> seen;
  WaitUntil(
      [&] {
        std::string caption = WindowText(window);
        // Checked after the caption is read: if the window went away in between, that reading is
        // dropped. An empty caption is skipped too, since a failed read looks the same.
        if (!IsWindow(window)) return true;
        // Only repeats in a row are dropped: readings A, A, B, A give A, B, A. A caption shown for
        // less than one poll can be missed.
        if (!caption.empty() && (seen.empty() || seen.back() != caption)) seen.push_back(caption);
        return false;
      },
      timeoutMs);
  return seen;
}

bool WaitForCaption(HWND window, const std::string& text, DWORD timeoutMs) {
  return WaitUntil([&] { return WindowText(window) == text; }, timeoutMs);
}

long CaptionSeconds(const std::string& caption) {
  long parts[3];
  int count = 0;
  // Collects the first three runs of ASCII digits and skips whatever stands between them, so the
  // double-byte separators need no decoding. "  1：02：03" gives 1, 2 and 3, hence (1 * 60 + 2) * 60
  // + 3 = 3723. Fewer than three runs give -1, and anything after the third is ignored.
  for (std::size_t i = 0; i < caption.size() && count < 3;) {
    if (caption[i] < '0' || caption[i] > '9') {
      ++i;
      continue;
    }
    long value = 0;
    while (i < caption.size() && caption[i] >= '0' && caption[i] <= '9') value = value * 10 + (caption[i++] - '0');
    parts[count++] = value;
  }
  return count == 3 ? (parts[0] * 60 + parts[1]) * 60 + parts[2] : -1;
}

namespace {

constexpr DWORD kKeyWaitMs = 2000;
constexpr int kKeyPresses = 5;  // a modifier pressed again when Wine has not taken it
constexpr int kXdotoolTries = 3;

// A move by one pixel and back, so that Wine takes the modifier state from X now rather
// than at the next real pointer event.
constexpr char kPointerNudge[] = " mousemove_relative 1 0 mousemove_relative -- -1 0";

// Anything but VK_SHIFT becomes ctrl, so callers may pass only VK_SHIFT or VK_CONTROL.
const char* XKeyName(int virtualKey) { return virtualKey == VK_SHIFT ? "shift" : "ctrl"; }

// The high bit is the state now; the low bit, which can tell of an earlier press, is left out.
bool ReadsDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

void SendKey(int virtualKey, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtualKey);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// xdotool again when it ran but failed: a key left held in X would be held for every
// program started afterwards.
void RunXdotoolUntilDone(const std::string& arguments) {
  for (int attempt = 0; attempt < kXdotoolTries; ++attempt) {
    // After the last try it gives up without telling the caller. The modifier functions judge by
    // GetAsyncKeyState afterwards instead.
    if (RunXdotool(arguments)) return;
    Sleep(50);
  }
}

}  // namespace

std::string UnixPath(const std::string& windowsPath) {
  using ToUnixName = char*(CDECL*)(const WCHAR*);
  // Wine's kernel32 exports this entry and that of Windows does not, so a null here is how the
  // code tells that it is not under Wine. It is looked up once and kept.
  static const ToUnixName toUnixName = reinterpret_cast<ToUnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  WCHAR wide[MAX_PATH];
  if (toUnixName == nullptr || MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH) == 0) {
    return std::string();
  }
  char* unixName = toUnixName(wide);
  if (unixName == nullptr) return std::string();
  // The Unix name is UTF-8; a command line for a Unix program is ANSI text, which Wine turns
  // into UTF-8 again.
  WCHAR unixWide[MAX_PATH * 2];
  char ansi[MAX_PATH * 2];
  const bool converted =
      MultiByteToWideChar(CP_UTF8, 0, unixName, -1, unixWide, MAX_PATH * 2) > 0 &&
      WideCharToMultiByte(CP_ACP, 0, unixWide, -1, ansi, sizeof ansi, nullptr, nullptr) > 0;
  // Wine allocates the name on the process heap and leaves freeing it to the caller. The text has
  // been copied into ansi by now.
  HeapFree(GetProcessHeap(), 0, unixName);
  return converted ? std::string(ansi) : std::string();
}

std::string OnTheRootDrive(const std::string& windowsPath) {
  std::string unixPath = UnixPath(windowsPath);
  if (unixPath.empty()) return std::string();
  // The Unix name's '/' made backslashes; a second byte 0x2F is none.
  for (std::size_t i = 0; i < unixPath.size(); ++i) {
    // Steps over both bytes of a double-byte character, so only single-byte characters are
    // compared with '/'. /home/a/b.txt becomes Z:\home\a\b.txt.
    if (IsDBCSLeadByte(static_cast<BYTE>(unixPath[i]))) {
      ++i;
    } else if (unixPath[i] == '/') {
      unixPath[i] = '\\';
    }
  }
  return "Z:" + unixPath;
}

bool RunShell(const std::string& command) {
  static int count = 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char name[64];
  std::snprintf(name, sizeof name, "vantorel-shell-%lu-%d.rc", GetCurrentProcessId(), ++count);
  const std::string codeFile = std::string(temp) + name;
  const std::string unixCodeFile = UnixPath(codeFile);
  // Ends here on Windows, before anything is started.
  if (unixCodeFile.empty()) return false;
  DeleteFileA(codeFile.c_str());  // one an earlier run left would answer for this one

  // The shell sees -c "command; echo $? >'file'". The command therefore must not hold a double
  // quote, while single quotes pass through. $? is the code of its last part. Whether the process
  // counts as started is not asked; only the file decides.
  Process shell("/bin/sh", "-c \"" + command + "; echo $? >'" + unixCodeFile + "'\"");
  std::string code;
  const bool ended = WaitUntil([&] {
    code = ReadFileBytes(codeFile);
    // The redirection creates the file before echo writes to it, so an empty file means "not yet".
    // The newline at the end shows that the whole number is there.
    return !code.empty() && code.back() == '\n';
  });
  DeleteFileA(codeFile.c_str());
  if (ended && code == "0\n") return true;
  std::fprintf(stderr, "%s: %s\n", command.c_str(), ended ? code.c_str() : "did not end\n");
  return false;
}

bool RunXdotool(const std::string& arguments) { return RunShell("/usr/bin/xdotool " + arguments); }

UnwritableFolder::UnwritableFolder(const std::string& folder) : unixPath_(UnixPath(folder)) {
  // The path stands in single quotes and so must not contain one. An object of this class has to
  // be destroyed before the TempFolder it locks, that is, declared after it, or the folder could
  // not be removed.
  locked_ = !unixPath_.empty() && RunShell("chattr +i '" + unixPath_ + "'");
}

UnwritableFolder::~UnwritableFolder() {
  if (locked_) RunShell("chattr -i '" + unixPath_ + "'");
}

// A key that already reads as down is not pressed again. Failure is not reported: after five
// presses, each waited on for up to two seconds, the constructor just returns, and a test has to
// ask Held().
ModifierDown::ModifierDown(int virtualKey) : virtualKey_(virtualKey) {
  // Now and then, late in a long run, a press is not taken within the wait: it is made again
  // then, a bounded number of times.
  for (int press = 0; press < kKeyPresses && !Held(); ++press) {
    // X is told before SendInput presses the key: in the other order the nudge's pointer events
    // would make Wine let the key go again, as X would not hold it yet.
    RunXdotoolUntilDone(std::string("keydown ") + XKeyName(virtualKey_) + kPointerNudge);
    SendKey(virtualKey_, 0);
    WaitUntil([this] { return Held(); }, kKeyWaitMs);
  }
}

ModifierDown::~ModifierDown() {
  // X first: were Wine told first, the next pointer event would press the key again.
  RunXdotoolUntilDone(std::string("keyup ") + XKeyName(virtualKey_) + kPointerNudge);
  SendKey(virtualKey_, KEYEVENTF_KEYUP);
  // Without this wait the next step of a test could still read the key as held.
  WaitUntil([this] { return !Held(); }, kKeyWaitMs);
}

std::vector<HWND> OwnedNotices(HWND timer) {
  std::vector<HWND> owned;
  for (HWND notice : TopLevelWindows("VantorelEndNotice", ProcessOf(timer))) {
    if (IsWindowVisible(notice) && GetWindow(notice, GW_OWNER) == timer) owned.push_back(notice);
  }
  return owned;
}

HWND VisibleTip(DWORD processId) {
  for (HWND tip : TopLevelWindows("tooltips_class32", processId)) {
    // Hidden tooltip windows may exist at any time, so visibility, not existence, tells that a tip
    // shows.
    if (IsWindowVisible(tip)) return tip;
  }
  return nullptr;
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT common;
  // Right and bottom edges lie outside a rectangle, so two that only touch do not overlap: x from
  // 0 to 10 and x from 10 to 20 share nothing.
  return IntersectRect(&common, &a, &b) != FALSE;
}

// A caption that cannot be read arrives as an empty string and so gives -1.
int CaptionSeconds(HWND timer) { return static_cast<int>(CaptionSeconds(WindowText(timer))); }

bool DriverDpiAware() { return g_dpiAware; }

void TapKey(int virtualKey) {
  SendKey(virtualKey, 0);
  SendKey(virtualKey, KEYEVENTF_KEYUP);
}

void MoveCursorTo(int x, int y) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Absolute pointer input is given in proportion to the screen, so a size of zero leaves nothing
  // to scale by.
  if (width > 0 && height > 0) {
    INPUT input = AbsoluteMouseMove(x, y, width, height);
    SendInput(1, &input, sizeof input);
    return;
  }
  // This driver no longer sees the screen (Wine can lose a long run's view of the display
  // while every new process sees it): a process of its own makes the move.
  Process mover(DriverFolder() + "\\cursor_mover.exe", std::to_string(x) + " " + std::to_string(y));
  // WaitExit is also false when the mover never started, and the code shown is then STILL_ACTIVE.
  // ADD_FAILURE marks the test as failed but lets it run on.
  if (!mover.WaitExit() || mover.ExitCode() != 0) {
    ADD_FAILURE() << "the screen has no size to move the cursor on (cursor_mover: " << mover.ExitCode() << ")";
  }
}

void MoveCursorOnto(HWND window) {
  RECT rect = WindowRect(window);
  int x = (rect.left + rect.right) / 2;
  int y = (rect.top + rect.bottom) / 2;
  MoveCursorTo(x - 3, y);  // two steps, so that the pointer really moves onto it
  MoveCursorTo(x, y);
}

void MoveCursorAwayFrom(HWND window) {
  RECT rect = WindowRect(window);
  MoveCursorTo(rect.right + 150, rect.bottom + 150);
}

bool IsTopmost(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

bool ModifierDown::Held() const { return ReadsDown(virtualKey_); }

bool ReleaseModifiers() {
  // X comes first here for the same reason as in ~ModifierDown. Both keys are released without
  // asking whether they are held, as letting go of a key that is up does no harm.
  RunXdotoolUntilDone(std::string("keyup shift ctrl") + kPointerNudge);
  SendKey(VK_SHIFT, KEYEVENTF_KEYUP);
  SendKey(VK_CONTROL, KEYEVENTF_KEYUP);
  return WaitUntil([] { return !ReadsDown(VK_SHIFT) && !ReadsDown(VK_CONTROL); }, kKeyWaitMs);
}

namespace {

constexpr DWORD kShotSpacingMs = 100;
constexpr int kShotAgreeing = 3;        // captures in a row that agree: 200 ms without a change
constexpr DWORD kShotSettleMs = 5000;

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // 24-bit rows, bottom-up and padded, as a BMP file stores them
};

bool CaptureScreen(Capture* capture) {
  HDC screen = GetDC(nullptr);
  capture->width = GetDeviceCaps(screen, HORZRES);
  capture->height = GetDeviceCaps(screen, VERTRES);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = capture->width;
  // A positive height asks for bottom-up rows, the order a BMP file uses, so the pixels can later
  // be written out unchanged.
  header.biHeight = capture->height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &pixels,
                                    nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied =
      bitmap != nullptr && BitBlt(memory, 0, 0, capture->width, capture->height, screen, 0, 0, SRCCOPY);
  // A bitmap still selected into a device context cannot be deleted, so the old one goes back in
  // first.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (copied) {
    // GDI may hold drawing calls back in a batch; without the flush the bytes could be read before
    // BitBlt has reached them.
    GdiFlush();
    // Rows are padded to a multiple of four bytes: a width of 1366 gives 4098 bytes, rounded up to
    // 4100.
    const DWORD rowBytes = (static_cast<DWORD>(capture->width) * 3 + 3) & ~3u;
    const unsigned char* bytes = static_cast<const unsigned char*>(pixels);
    capture->pixels.assign(bytes, bytes + rowBytes * static_cast<DWORD>(capture->height));
  }
  // Frees the memory behind pixels as well, which is why the bytes were copied out before.
  if (bitmap != nullptr) DeleteObject(bitmap);
  return copied;
}

bool WriteBitmapFile(const std::string& path, const Capture& capture) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = capture.width;
  header.biHeight = capture.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(capture.pixels.size());
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // The two headers take 14 and 40 bytes, so the pixels begin at offset 54; 24-bit colour needs no
  // palette between them.
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&header, sizeof header, 1, out) == 1 &&
                       std::fwrite(capture.pixels.data(), 1, capture.pixels.size(), out) == capture.pixels.size();
  // fclose stands first so that it runs even after a failed write. Its own result counts because
  // buffered bytes may reach the disk only then.
  return std::fclose(out) == 0 && written;
}

}  // namespace

std::string SaveScreenshot(const std::string& name) {
  // A second run (another DPI) names a folder of its own.
  const char* named = std::getenv("VANTOREL_SHOTS");
  const std::string folder = BuildFolder() + "\\" + (named != nullptr ? named : "e2e-shots");
  // The result is ignored because the folder usually exists from an earlier picture; if it could
  // not be made, opening the file fails later and the path comes back empty.
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string path = folder + "\\" + name + ".bmp";
  // A window just shown paints a moment later: the picture is taken once the screen has
  // stopped changing, so that it shows what the user sees.
  Capture last;
  int agreeing = 0;
  const bool settled = WaitUntil(
      [&] {
        Capture now;
        // A failed capture leaves last and agreeing as they were, and the next poll tries again.
        if (!CaptureScreen(&now)) return false;
        // Counts equal captures in a row, the newest included: A, A, B, B, B counts 1, 2, 1, 2, 3
        // and settles on the fifth. The first is compared with an empty Capture and so starts at
        // 1.
        agreeing = now.pixels == last.pixels ? agreeing + 1 : 1;
        last = std::move(now);
        if (agreeing >= kShotAgreeing) return true;
        Sleep(kShotSpacingMs);
        return false;
      },
      kShotSettleMs);
  if (!settled) {
    std::fprintf(stderr, "screenshot %s: the screen did not settle\n", name.c_str());
    return std::string();
  }
  return WriteBitmapFile(path, last) ? path : std::string();
}

}  // namespace e2e
