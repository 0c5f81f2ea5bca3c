// The tick's own window calls on top of the simulated desktop, with a clock the test sets
// (and jumps) and a record of the warnings shown.
#pragma once
#include <string>
#include <vector>

#include "tests/unit/support/sim_desktop.h"
#include "window/tick.h"

namespace sim {

class SimTimerWindow : public TimerWindowOps {
 public:
  explicit SimTimerWindow(SimDesktop* desk) : desk_(desk) {}
  int DestroyWindow(WindowHandle window) override {
    desk_->Record("DestroyWindow", std::to_string(window));
    desk_->DestroyWindow(window);
    return 1;
  }
  int GetWindowRect(WindowHandle, Rect32* out) override {
    *out = rect;
    return 1;
  }
  int GetCursorPos(Point32* out) override {
    *out = cursor;
    return 1;
  }
  void SetWindowTextA(WindowHandle, const char* text) override { captions.push_back(text); }
  ClockNow ReadClock() override {
    ++clockReads;
    return clock;
  }
  void FlashWindowEx(WindowHandle window) override { desk_->Record("FlashWindowEx", std::to_string(window)); }
  void ShowNotice(WindowHandle owner, const char* text) override {
    desk_->Record("ShowNotice", std::to_string(owner));
    notices.push_back(text);
  }

  Rect32 rect{100, 50, 260, 77};
  Point32 cursor{0, 0};
  ClockNow clock{0, 0};
  int clockReads = 0;
  std::vector<std::string> captions;
  std::vector<std::string> notices;

 private:
  SimDesktop* desk_;
};

}  // namespace sim
