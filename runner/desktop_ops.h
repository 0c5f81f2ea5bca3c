// The desktop as the portable core sees it: windows, files, the shell, boxes and sounds.
// Each operation is named after the ANSI Windows call that provides it and gives the
// results that call gives. The Win32 provider forwards to the real calls; tests use a
// simulated desktop. Window handles are opaque; kNoWindow is none.
#pragma once
#include <cstdint>

#include "runner/desktop_constants.h"
#include "script/app_state.h"

// The launch request of one launch line: the fields of SHELLEXECUTEINFOA that the runner fills.
struct LaunchRecord {
  std::uint32_t fMask;
  WindowHandle hwnd;
  const char* lpVerb;
  const char* lpFile;
  const char* lpParameters;
  const char* lpDirectory;
  int nShow;
  std::intptr_t hInstApp;  // error code when the launch failed
};

class DesktopOps {
 protected:
  // Never deleted through the interface: the program's one provider then needs no destructor
  // run at exit.
  ~DesktopOps() = default;

 public:

  // First top-level window (hidden ones too) from the top of the z-order with that class
  // and exactly that title; null class or title means any. kNoWindow if none.
  virtual WindowHandle FindWindowA(const char* className, const char* title) = 0;
  // The next such top-level window after `after` in z-order (parent is always none).
  virtual WindowHandle FindWindowExA(WindowHandle parent, WindowHandle after, const char* className,
                                     const char* title) = 0;
  // Title cut to size-1 bytes plus NUL; byte count, 0 for an empty title or no window.
  virtual int GetWindowTextA(WindowHandle window, char* buffer, int size) = 0;
  virtual int IsWindowVisible(WindowHandle window) = 0;
  // Nonzero while the window exists; 0 for kNoWindow.
  virtual int IsWindow(WindowHandle window) = 0;
  // Most recently active owned popup; the window itself if it owns none; none for none.
  virtual WindowHandle GetLastActivePopup(WindowHandle window) = 0;
  virtual int PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) = 0;
  virtual WindowHandle GetForegroundWindow() = 0;
  // Only GWL_STYLE is asked for; 0 for none.
  virtual std::int32_t GetWindowLongA(WindowHandle window, int index) = 0;
  virtual int SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                           std::uint32_t flags) = 0;
  // Attribute bits; 0xFFFFFFFF when the path does not exist.
  virtual std::uint32_t GetFileAttributesA(const char* path) = 0;
  // Nonzero when opened; otherwise record->hInstApp holds the error code.
  virtual int ShellExecuteExA(LaunchRecord* record) = 0;
  // Blocks the thread; no messages are handled meanwhile.
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // A modal box whose loop keeps handling the thread's messages; returns the button.
  virtual int MessageBoxA(WindowHandle owner, const char* text, const char* caption, std::uint32_t type) = 0;
  virtual int MessageBeep(std::uint32_t type) = 0;
  virtual int PlaySoundA(const char* path, void* module, std::uint32_t flags) = 0;
};
