/*
 * Carries out the section runner's desktop operations with real Windows calls, turning
 * WindowHandle numbers into HWNDs on the way in and back on the way out. The one object holds no
 * state, so its calls need no set order. Operations for which a null window needs a fixed answer
 * give it themselves, without asking Windows. ShellExecuteExA and PlaySoundA are looked up when
 * called, and a failed lookup is reported like a failed call.
 */
#include "runner/win32_desktop.h"

#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include "win32/late_bound_win.h"
#include "win32/session_end_win.h"
#include "win32/win32_handles.h"

namespace {

class Win32DesktopOps : public DesktopOps {
 public:
  WindowHandle FindWindowA(const char* className, const char* title) override {
    // The same search from the desktop down, through the import the next call needs anyway.
    return FromHwnd(::FindWindowExA(nullptr, nullptr, className, title));
  }

  WindowHandle FindWindowExA(WindowHandle parent, WindowHandle after, const char* className,
                             const char* title) override {
    // A search resumes behind `after`, so passing the last window found walks on through the
    // windows of a class.
    return FromHwnd(::FindWindowExA(ToHwnd(parent), ToHwnd(after), className, title));
  }

  int GetWindowTextA(WindowHandle window, char* buffer, int size) override {
    // Wine answers a null window with some other window's title.
    if (window == kNoWindow) {
      if (size > 0) buffer[0] = '\0';
      return 0;
    }
    return ::GetWindowTextA(ToHwnd(window), buffer, size);
  }

  int IsWindowVisible(WindowHandle window) override { return ::IsWindowVisible(ToHwnd(window)); }

  int IsWindow(WindowHandle window) override {
    return window != kNoWindow && ::IsWindow(ToHwnd(window));
  }

  WindowHandle GetLastActivePopup(WindowHandle window) override {
    // CloseWithPopups takes kNoWindow as nothing left to close and stops.
    if (window == kNoWindow) return kNoWindow;
    return FromHwnd(::GetLastActivePopup(ToHwnd(window)));
  }

  int PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam) override {
    // Returns without waiting for the window to handle the message, so a hung program cannot hold
    // the caller.
    return ::PostMessageA(ToHwnd(window), message, wParam, lParam);
  }

  WindowHandle GetForegroundWindow() override { return FromHwnd(::GetForegroundWindow()); }

  std::int32_t GetWindowLongA(WindowHandle window, int index) override {
    // A style of 0 lacks the visible bit, so the wait after a launch keeps polling while no window
    // is in front.
    if (window == kNoWindow) return 0;
    return ::GetWindowLongA(ToHwnd(window), index);
  }

  int SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                   std::uint32_t flags) override {
    return ::SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), x, y, cx, cy, flags);
  }

  // A missing path gives all bits set, which callers read as a negative signed number.
  std::uint32_t GetFileAttributesA(const char* path) override { return ::GetFileAttributesA(path); }

  int ShellExecuteExA(LaunchRecord* record) override {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = record->fMask;
    info.hwnd = ToHwnd(record->hwnd);
    info.lpVerb = record->lpVerb;
    info.lpFile = record->lpFile;
    info.lpParameters = record->lpParameters;
    info.lpDirectory = record->lpDirectory;
    info.nShow = record->nShow;
    auto shellExecuteEx = LateBound<decltype(&::ShellExecuteExA)>("shell32.dll", "ShellExecuteExA");
    BOOL opened = shellExecuteEx != nullptr && shellExecuteEx(&info);
    // Copied on failure too, since the runner picks its message by this value. If the lookup
    // failed it is still the 0 set above, which selects the general "cannot open" string.
    record->hInstApp = reinterpret_cast<std::intptr_t>(info.hInstApp);
    return opened;
  }

  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }

  int MessageBoxA(WindowHandle owner, const char* text, const char* caption,
                  std::uint32_t type) override {
    return ::MessageBoxA(ToHwnd(owner), text, caption, type);
  }

  int MessageBeep(std::uint32_t type) override { return ::MessageBeep(type); }

  int PlaySoundA(const char* path, void* module, std::uint32_t flags) override {
    auto playSound = LateBound<decltype(&::PlaySoundA)>("winmm.dll", "PlaySoundA");
    return playSound != nullptr && playSound(path, static_cast<HMODULE>(module), flags);
  }

  int LockWorkStation() override { return LockSession(); }

  int ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override { return ExitSession(flags, reason); }

  int SetSuspendState(int hibernate, int force, int wakeupEventsDisabled) override {
    return SuspendMachine(hibernate, force, wakeupEventsDisabled);
  }
};

// At namespace scope: a function-local static would need a thread-safe guard, which links in
// the C++ runtime's exception and thread support (90 KB of the program).
Win32DesktopOps g_desktop;

}  // namespace

// Gives the same static object each time; callers must not delete it.
DesktopOps* Win32Desktop() { return &g_desktop; }
