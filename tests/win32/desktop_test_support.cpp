/*
 * Carries out the helpers for scratch folders, whole-file access, key input, the fixture program
 * and message boxes. Folder paths are passed with their closing backslash, so that names can
 * simply be appended. What happens in other processes or threads is polled with WaitUntil or
 * waited for on a handle. ScratchFolder, FixtureProcess and BoxCloser each clean up in their
 * destructors: the files go, the process ends, the watcher thread is joined.
 */
#include "tests/win32/desktop_test_support.h"

#include <cstring>
#include <vector>

#include "script/paths.h"

namespace {

constexpr DWORD kBoxWaitMs = 10000;
constexpr DWORD kKeyWaitMs = 1000;
// With kKeyWaitMs for each attempt, a key that never reads as wanted costs about 3 seconds.
constexpr int kKeyAttempts = 3;

// Works depth first, since RemoveDirectoryA removes empty folders only. Failures are not reported;
// what cannot be deleted stays.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      // Following "." would recurse into the same folder without end. In a do-while, continue
      // still runs the FindNextFileA condition.
      if (name == "." || name == "..") continue;
      std::string path = folder + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        // DeleteFileA refuses a read-only file, so its attributes are reset first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &entry));
    // The open search holds the folder, so it is closed before RemoveDirectoryA below.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

struct BoxSearch {
  HWND found;
};

// Takes the first visible dialog of this process, so boxes of other programs are left alone.
// Returning FALSE ends the enumeration; lParam carries the BoxSearch that gets the window.
BOOL CALLBACK FindOwnBox(HWND window, LPARAM lParam) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  if (process == GetCurrentProcessId() && std::strcmp(className, "#32770") == 0 &&
      IsWindowVisible(window)) {
    reinterpret_cast<BoxSearch*>(lParam)->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// GetTempPathA's result ends in a backslash. In process 1234, a first UniqueName call and a first
// folder give a name ending in "-1234-1-1\".
ScratchFolder::ScratchFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  static int counter = 0;
  // A Japanese name, as our users' are, with 表 and ソ, whose second byte is 0x5C.
  path_ = std::string(temp) + UniqueName("予定表ソ") + "-" + std::to_string(++counter) + "\\";
  CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

// Replaces an existing file, and counts a short write as a failure.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// Sharing is for reading alone, so a file that another program still has open for writing cannot
// be opened and reads as "<missing>". A polling caller then tries again.
std::string ReadWholeFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

bool SendKeyAndWait(int virtualKey, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtualKey);
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  // Under Wine a modifier that X does not hold can be let go again by the next pointer event
  // before it is read: the input is sent again then.
  for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
    SendInput(1, &input, sizeof input);
    const bool seen = WaitUntil([&] {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
      // The high bit says whether the key is down now; the other bits are masked out.
      return ((GetAsyncKeyState(virtualKey) & 0x8000) != 0) == down;
    }, kKeyWaitMs);
    if (seen) return true;
  }
  return false;
}

// Names are joined by single spaces in the order the system lists them; an empty or missing folder
// gives an empty string.
std::string ListFolder(const std::string& folder) {
  std::string names;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    if (!names.empty()) names += ' ';
    names += name;
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return names;
}

std::string FixtureProgramPath() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string exe(path, length);
  // FileNamePart returns a pointer into exe, so the difference is the length of the folder part,
  // which is kept.
  return exe.substr(0, static_cast<std::size_t>(FileNamePart(exe.c_str()) - exe.c_str())) + "fixture_app.exe";
}

// The process id separates test programs running at once, the counter the calls within one of
// them.
std::string UniqueName(const char* stem) {
  static int counter = 0;
  return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++counter);
}

FixtureProcess::FixtureProcess(const std::string& options) {
  std::string commandLine = "\"" + FixtureProgramPath() + "\" " + options;
  // CreateProcessA takes a non-const command line, so it gets a writable, terminated copy. The
  // program path is quoted because the program is found from this line and its folder may contain
  // spaces.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    // Zeroed handles make started() false and leave the destructor nothing to do.
    process_ = {};
  }
}

FixtureProcess::~FixtureProcess() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    // TerminateProcess returns before the process has ended; the wait gives it time to let go of
    // its files.
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool FixtureProcess::WaitForExit(DWORD timeoutMs) {
  return process_.hProcess != nullptr &&
         WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

// watcher_ is declared last and so initialised last: the thread starts when all members that Watch
// uses exist. hasFill_ keeps an empty fill apart from none.
BoxCloser::BoxCloser(int buttonId, int fieldId, const char* fill)
    : buttonId_(buttonId),
      fieldId_(fieldId),
      fill_(fill != nullptr ? fill : ""),
      hasFill_(fill != nullptr),
      watcher_([this] { Watch(); }) {}

BoxCloser::~BoxCloser() { Finish(); }

// Joins once, so the destructor may call it again. The pressed, title and text members are to be
// read after it, as the watcher thread writes them.
bool BoxCloser::Finish() {
  if (watcher_.joinable()) watcher_.join();
  return pressed_;
}

void BoxCloser::Watch() {
  BoxSearch search = {nullptr};
  WaitUntil([&search] {
    EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  }, kBoxWaitMs);
  if (search.found == nullptr) return;
  char text[512] = "";
  GetWindowTextA(search.found, text, sizeof text);
  title_ = text;
  // Cleared so that a missing control gives an empty text and not the title again.
  text[0] = '\0';
  GetDlgItemTextA(search.found, fieldId_, text, sizeof text);
  text_ = text;
  if (hasFill_) SetDlgItemTextA(search.found, fieldId_, fill_.c_str());
  HWND button = GetDlgItem(search.found, buttonId_);
  // Without that button, title and text are kept but Finish returns false.
  if (button == nullptr) return;
  SendMessageA(button, BM_CLICK, 0, 0);
  pressed_ = true;
}
