// Helpers for Win32 tests that need other programs, scratch files and message boxes.
#pragma once
#include <windows.h>

#include <string>
#include <thread>

// A scratch folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder with its closing backslash.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

bool WriteWholeFile(const std::string& path, const std::string& bytes);
// The file's bytes, or "<missing>" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Names of the files and folders directly in folder (with its closing backslash).
std::string ListFolder(const std::string& folder);

// Presses (down) or lets go a key with SendInput and waits, handling this thread's messages,
// until GetAsyncKeyState reads it so: the key state can lag behind the input under load.
// False when it never did within the time.
bool SendKeyAndWait(int virtualKey, bool down);

// Polls until done() holds or timeoutMs has passed; returns done()'s last value.
template <typename Done>
bool WaitUntil(Done done, DWORD timeoutMs = 10000) {
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start > timeoutMs) return done();
    Sleep(15);
  }
}

// The fixture program (tests/fixtures/fixture_app_win.cpp), started with options; ended by its
// own process handle when the test has not closed it.
class FixtureProcess {
 public:
  explicit FixtureProcess(const std::string& options);
  ~FixtureProcess();
  FixtureProcess(const FixtureProcess&) = delete;
  FixtureProcess& operator=(const FixtureProcess&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  bool WaitForExit(DWORD timeoutMs);

 private:
  PROCESS_INFORMATION process_ = {};
};

std::string FixtureProgramPath();

// A name no other run of the tests uses at the same time (class names, titles).
std::string UniqueName(const char* stem);

constexpr int kBoxTextId = 0xFFFF;  // the static text of a message box

// Watches from another thread for a dialog (#32770) of this process, such as a message box,
// remembers its title and the text of control fieldId, replaces that text with fill when one is
// given, and presses the button buttonId.
class BoxCloser {
 public:
  explicit BoxCloser(int buttonId, int fieldId = kBoxTextId, const char* fill = nullptr);
  ~BoxCloser();
  BoxCloser(const BoxCloser&) = delete;
  BoxCloser& operator=(const BoxCloser&) = delete;

  // Waits for the watcher; false when no box appeared within its time.
  bool Finish();
  const std::string& title() const { return title_; }
  const std::string& text() const { return text_; }

 private:
  void Watch();

  int buttonId_;
  int fieldId_;
  std::string fill_;
  bool hasFill_;
  bool pressed_ = false;
  std::string title_;
  std::string text_;
  std::thread watcher_;
};
