// A simulated desktop for the portable core's tests: a DesktopOps that keeps windows, files,
// shell and box answers in memory, runs on a virtual clock and records every call.
//
//   SimDesktop desk;
//   WindowHandle pad = desk.AddWindow("Notepad", "memo - Notepad");
//   desk.SetCloseDelay(pad, 50);            // a posted WM_CLOSE destroys it 50 ms later
//   desk.At(1000, [&] { desk.SetForeground(pad); });
//   ... run the code under test with &desk ...
//   desk.CallsNamed("PostMessageA")          // {"101,0x10,0,0"}, with desk.Now() advanced by Sleep
//
// Windows:
// - Top-level windows in z-order; AddWindow puts a new one at the bottom, AddWindowOnTop at the
//   top. Handles start at 101 and are never reused.
// - Class and title comparisons are exact (letter case counts); no window has an empty class.
// - A popup is a top-level window with an owner (FindWindowA finds it like any other).
//   GetLastActivePopup answers the owner's most recently added (or activated, ActivatePopup)
//   popup that still exists, else the owner itself.
// - Destroying a window destroys the popups it owns. A destroyed window leaves the z-order and
//   answers as none everywhere (IsWindow 0, empty title, style 0).
// - A posted WM_CLOSE destroys the window after its close delay (0 by default: at once);
//   kRefusesClose keeps it. Other posted messages are only recorded.
//
// Clock: starts at 0 and moves only by Sleep (or Advance). Actions scheduled with At run, in
// time order, when the clock reaches their time; Now() inside an action is its time.
//
// Shell: ShellExecuteExA takes the next scripted ShellResult (success with no effect when none
// is left), records a copy of the launch record, runs the result's effect and answers.
//
// Boxes: MessageBoxA takes the next scripted BoxAnswer (IDOK, 1, when none is left), records
// the box and runs the answer's `during` action, as the box's own message loop would, before
// it answers.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/desktop_ops.h"
#include "runner/section_runner.h"

namespace sim {

constexpr int kRefusesClose = -1;
constexpr std::uint32_t kMissing = 0xFFFFFFFF;     // attributes of a path that does not exist
constexpr std::uint32_t kFolder = 0x10;
constexpr std::uint32_t kFile = 0x20;

// One call the code under test made, with its arguments in a readable form: handles and
// numbers in decimal, flags and messages in hexadecimal, texts in double quotes, none as null.
struct Call {
  std::uint32_t time;  // the virtual clock when the call was made
  std::string name;
  std::string args;
};

// A copy of what the runner put into a launch record (the texts it pointed to are copied).
struct Launch {
  std::uint32_t fMask;
  WindowHandle hwnd;
  std::optional<std::string> verb;
  std::optional<std::string> file;
  std::optional<std::string> parameters;
  std::optional<std::string> directory;
  int nShow;
};

struct ShellResult {
  int result = 1;                 // nonzero: opened
  std::intptr_t hInstApp = 33;    // the error code when result is 0
  std::function<void()> effect;   // what the launch does to the desktop (may be empty)
};

struct Box {
  WindowHandle owner;
  std::string text;
  std::string caption;
  std::uint32_t type;
};

struct BoxAnswer {
  int answer = 1;
  std::function<void()> during;   // runs while the box is open (may be empty)
};

class SimDesktop : public DesktopOps {
 public:
  // Windows.
  WindowHandle AddWindow(const std::string& className, const std::string& title, bool visible = true);
  WindowHandle AddWindowOnTop(const std::string& className, const std::string& title, bool visible = true);
  // A popup owned by owner, placed on top, and now owner's last active popup.
  WindowHandle AddPopup(WindowHandle owner, const std::string& className, const std::string& title);
  void ActivatePopup(WindowHandle popup);
  void DestroyWindow(WindowHandle window);
  void SetVisible(WindowHandle window, bool visible);
  void SetTitle(WindowHandle window, const std::string& title);
  void SetForeground(WindowHandle window);
  // Milliseconds from a posted WM_CLOSE to the window's destruction, or kRefusesClose.
  void SetCloseDelay(WindowHandle window, int milliseconds);
  bool Exists(WindowHandle window) const;
  bool IsTopmost(WindowHandle window) const;
  std::vector<WindowHandle> ZOrder() const { return zOrder_; }

  // Files: attributes by exact path; every other path is missing.
  void SetFileAttributes(const std::string& path, std::uint32_t attributes);

  // Shell and boxes, answered in the order given.
  void PushShellResult(ShellResult result) { shellResults_.push_back(std::move(result)); }
  void PushBoxAnswer(BoxAnswer answer) { boxAnswers_.push_back(std::move(answer)); }
  const std::vector<Launch>& Launches() const { return launches_; }
  const std::vector<Box>& Boxes() const { return boxes_; }
  // Lock, log off, sleep and shut down then return 0, as where a policy takes the right away.
  void RefuseSessionEnds() { sessionEndsRefused_ = true; }

  // Clock.
  std::uint32_t Now() const { return now_; }
  void At(std::uint32_t time, std::function<void()> action);
  void Advance(std::uint32_t milliseconds);

  // Recording.
  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<std::string> CallsNamed(const std::string& name) const;
  // "name(args)" of every call, in order, leaving out the names in `ignored`.
  std::vector<std::string> Trace(const std::vector<std::string>& ignored = {}) const;
  // Adds a call made elsewhere (for example to a StringMessages of the test) to the record.
  void Record(const std::string& name, const std::string& args);
  void ClearCalls() { calls_.clear(); }

  // DesktopOps.
  WindowHandle FindWindowA(const char* className, const char* title) override;
  WindowHandle FindWindowExA(WindowHandle parent, WindowHandle after, const char* className,
                             const char* title) override;
  int GetWindowTextA(WindowHandle window, char* buffer, int size) override;
  int IsWindowVisible(WindowHandle window) override;
  int IsWindow(WindowHandle window) override;
  WindowHandle GetLastActivePopup(WindowHandle window) override;
  int PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam) override;
  WindowHandle GetForegroundWindow() override;
  std::int32_t GetWindowLongA(WindowHandle window, int index) override;
  int SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                   std::uint32_t flags) override;
  std::uint32_t GetFileAttributesA(const char* path) override;
  int ShellExecuteExA(LaunchRecord* record) override;
  void Sleep(std::uint32_t milliseconds) override;
  int MessageBoxA(WindowHandle owner, const char* text, const char* caption, std::uint32_t type) override;
  int MessageBeep(std::uint32_t type) override;
  int PlaySoundA(const char* path, void* module, std::uint32_t flags) override;
  // The session ends are only recorded.
  int LockWorkStation() override;
  int ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
  int SetSuspendState(int hibernate, int force, int wakeupEventsDisabled) override;

 private:
  struct Window {
    std::string className;
    std::string title;
    bool visible;
    bool topmost;
    WindowHandle owner;
    std::vector<WindowHandle> popups;  // in activation order, the last most recent
    int closeDelay;
  };
  struct Scheduled {
    std::uint32_t time;
    std::uint64_t order;  // keeps actions of the same time in the order they were scheduled
    std::function<void()> action;
  };

  WindowHandle NewWindow(const std::string& className, const std::string& title, bool visible,
                         bool onTop);
  Window* Find(WindowHandle window);
  const Window* Find(WindowHandle window) const;
  bool Matches(WindowHandle window, const char* className, const char* title) const;

  std::map<WindowHandle, Window> windows_;  // only windows that exist
  std::vector<WindowHandle> zOrder_;        // top first
  WindowHandle nextHandle_ = 101;
  WindowHandle foreground_ = kNoWindow;
  std::map<std::string, std::uint32_t> files_;
  std::deque<ShellResult> shellResults_;
  std::deque<BoxAnswer> boxAnswers_;
  std::vector<Launch> launches_;
  std::vector<Box> boxes_;
  bool sessionEndsRefused_ = false;
  std::uint32_t now_ = 0;
  std::uint64_t scheduledCount_ = 0;
  std::vector<Scheduled> scheduled_;
  std::vector<Call> calls_;
};

// StringMessages of a test: records "ShowStringMessage(id,type,"buffer")" into the desktop's
// calls, the buffer being the text the real box would append the string to (or replace).
class SimStringMessages : public StringMessages {
 public:
  SimStringMessages(SimDesktop* desktop, const char* buffer) : desktop_(desktop), buffer_(buffer) {}
  void ShowStringMessage(std::uint32_t stringId, std::uint32_t type) override;
  // A box on the desktop, "string N" as its text, answered like any other.
  int AskStringQuestion(std::uint32_t stringId, std::uint32_t type) override;

 private:
  SimDesktop* desktop_;
  const char* buffer_;
};

}  // namespace sim
