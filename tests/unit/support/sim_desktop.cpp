/*
 * Keeps an in-memory desktop that code under test drives through the DesktopOps calls, while a
 * test sets it up and reads back what happened. Each of those calls first records its name and
 * arguments, then answers from the window map, the z-order, the file table or a queue of scripted
 * results. Time is a plain counter: Sleep and Advance move it and run the scheduled actions that
 * fall due, which is also how a delayed close takes effect. Scripted effects and box actions may
 * call back into the desktop, so entries are taken off their queues before they run.
 * SimStringMessages feeds the same record and box queue.
 */
#include "tests/unit/support/sim_desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sim {

namespace {

std::string Number(std::uint64_t value) { return std::to_string(value); }

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// A null pointer gives null without quotes, so a test can tell it from an empty text, which gives
// two quotes.
std::string Text(const char* text) {
  return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}

std::string Handle(WindowHandle window) {
  return window == kNoWindow ? std::string("null") : Number(window);
}

// Keeps null apart from an empty text, and owns its bytes, so the caller may reuse its buffer
// after the launch.
std::optional<std::string> Copy(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

}  // namespace

// The front of zOrder_ is the top, so a window not put on top goes behind all that exist. It
// starts without an owner and with a close delay of 0.
WindowHandle SimDesktop::NewWindow(const std::string& className, const std::string& title, bool visible,
                                   bool onTop) {
  WindowHandle handle = nextHandle_++;
  windows_[handle] = Window{className, title, visible, false, kNoWindow, {}, 0};
  if (onTop) {
    zOrder_.insert(zOrder_.begin(), handle);
  } else {
    zOrder_.push_back(handle);
  }
  return handle;
}

WindowHandle SimDesktop::AddWindow(const std::string& className, const std::string& title, bool visible) {
  return NewWindow(className, title, visible, false);
}

WindowHandle SimDesktop::AddWindowOnTop(const std::string& className, const std::string& title, bool visible) {
  return NewWindow(className, title, visible, true);
}

// The popup is visible. It keeps the owner handle it was given even if no such window exists; only
// the owner's list is then left out.
WindowHandle SimDesktop::AddPopup(WindowHandle owner, const std::string& className, const std::string& title) {
  WindowHandle popup = NewWindow(className, title, true, true);
  windows_[popup].owner = owner;
  if (Window* w = Find(owner)) w->popups.push_back(popup);
  return popup;
}

// Moves the popup to the end of its owner's list, where GetLastActivePopup looks. The z-order and
// the foreground window stay as they are.
void SimDesktop::ActivatePopup(WindowHandle popup) {
  Window* p = Find(popup);
  if (p == nullptr) return;
  Window* owner = Find(p->owner);
  if (owner == nullptr) return;
  owner->popups.erase(std::remove(owner->popups.begin(), owner->popups.end(), popup), owner->popups.end());
  owner->popups.push_back(popup);
}

void SimDesktop::DestroyWindow(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  // The popup list and the owner are copied because erasing the map entry leaves w dangling. The
  // entry goes before the recursion, so a popup being destroyed no longer finds this owner and has
  // no list to edit.
  std::vector<WindowHandle> popups = w->popups;
  WindowHandle owner = w->owner;
  windows_.erase(window);
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
  if (Window* o = Find(owner)) {
    o->popups.erase(std::remove(o->popups.begin(), o->popups.end(), window), o->popups.end());
  }
  for (WindowHandle popup : popups) DestroyWindow(popup);
}

void SimDesktop::SetVisible(WindowHandle window, bool visible) {
  if (Window* w = Find(window)) w->visible = visible;
}

void SimDesktop::SetTitle(WindowHandle window, const std::string& title) {
  if (Window* w = Find(window)) w->title = title;
}

// The handle is stored without a lookup, so GetForegroundWindow answers exactly what was given
// here.
void SimDesktop::SetForeground(WindowHandle window) { foreground_ = window; }

void SimDesktop::SetCloseDelay(WindowHandle window, int milliseconds) {
  if (Window* w = Find(window)) w->closeDelay = milliseconds;
}

bool SimDesktop::Exists(WindowHandle window) const { return Find(window) != nullptr; }

bool SimDesktop::IsTopmost(WindowHandle window) const {
  const Window* w = Find(window);
  return w != nullptr && w->topmost;
}

void SimDesktop::SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  files_[path] = attributes;
}

// A time already passed is accepted: the action runs at the next Advance, and the clock does not
// go back for it.
void SimDesktop::At(std::uint32_t time, std::function<void()> action) {
  scheduled_.push_back(Scheduled{time, scheduledCount_++, std::move(action)});
}

// Runs what is due up to and including the end time. From 0, Advance(100) runs actions at 50 and
// 100 and leaves one at 150 waiting. The earliest is searched afresh each round, so an action
// scheduled by another one still runs in this call if it falls within the end.
void SimDesktop::Advance(std::uint32_t milliseconds) {
  std::uint32_t end = now_ + milliseconds;
  for (;;) {
    auto next = std::min_element(scheduled_.begin(), scheduled_.end(), [](const Scheduled& a, const Scheduled& b) {
      return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    if (next == scheduled_.end() || next->time > end) break;
    // Moved out and erased before it is called: the action may call At, which can reallocate
    // scheduled_ and invalidate next, or Sleep, whose nested Advance would otherwise run the same
    // action again.
    std::function<void()> action = std::move(next->action);
    now_ = std::max(now_, next->time);
    scheduled_.erase(next);
    action();
  }
  now_ = std::max(now_, end);  // an action that slept itself may have gone further
}

std::vector<std::string> SimDesktop::CallsNamed(const std::string& name) const {
  std::vector<std::string> args;
  for (const Call& call : calls_) {
    if (call.name == name) args.push_back(call.args);
  }
  return args;
}

std::vector<std::string> SimDesktop::Trace(const std::vector<std::string>& ignored) const {
  std::vector<std::string> trace;
  for (const Call& call : calls_) {
    if (std::find(ignored.begin(), ignored.end(), call.name) == ignored.end()) {
      trace.push_back(call.name + "(" + call.args + ")");
    }
  }
  return trace;
}

// Stamped with the clock at the moment of the call, so a Sleep carries the time it began, not the
// time it ended.
void SimDesktop::Record(const std::string& name, const std::string& args) {
  calls_.push_back(Call{now_, name, args});
}

// The pointer stays valid while other windows are added or removed, as map nodes do not move, but
// not past the destruction of this window.
SimDesktop::Window* SimDesktop::Find(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const SimDesktop::Window* SimDesktop::Find(WindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

// A null class or title matches anything, while an empty title matches only a window whose title
// is empty.
bool SimDesktop::Matches(WindowHandle window, const char* className, const char* title) const {
  const Window* w = Find(window);
  if (w == nullptr) return false;
  if (className != nullptr && w->className != className) return false;
  return title == nullptr || w->title == title;
}

// The topmost match wins. Visibility is not looked at, so hidden windows are found too.
WindowHandle SimDesktop::FindWindowA(const char* className, const char* title) {
  Record("FindWindowA", Text(className) + "," + Text(title));
  for (WindowHandle window : zOrder_) {
    if (Matches(window, className, title)) return window;
  }
  return kNoWindow;
}

// The search starts just below after, so passing each result back in walks through all matches
// from top to bottom. An after that is not in the z-order, such as a destroyed window, ends the
// walk. The parent is recorded but does not narrow the search.
WindowHandle SimDesktop::FindWindowExA(WindowHandle parent, WindowHandle after, const char* className,
                                       const char* title) {
  Record("FindWindowExA", Handle(parent) + "," + Handle(after) + "," + Text(className) + "," + Text(title));
  auto it = std::find(zOrder_.begin(), zOrder_.end(), after);
  if (it == zOrder_.end()) return kNoWindow;
  for (++it; it != zOrder_.end(); ++it) {
    if (Matches(*it, className, title)) return *it;
  }
  return kNoWindow;
}

// Copies at most size - 1 bytes and always terminates: "memo - Notepad" with size 5 gives "memo"
// and returns 4. A missing window gives an empty text and 0; a size of 0 or less leaves the buffer
// untouched.
int SimDesktop::GetWindowTextA(WindowHandle window, char* buffer, int size) {
  Record("GetWindowTextA", Handle(window) + "," + Number(static_cast<std::uint64_t>(size)));
  const Window* w = Find(window);
  if (size <= 0) return 0;
  std::string title = w == nullptr ? std::string() : w->title;
  std::size_t count = std::min(title.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, title.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

int SimDesktop::IsWindowVisible(WindowHandle window) {
  Record("IsWindowVisible", Handle(window));
  const Window* w = Find(window);
  return w != nullptr && w->visible ? 1 : 0;
}

int SimDesktop::IsWindow(WindowHandle window) {
  Record("IsWindow", Handle(window));
  return Exists(window) ? 1 : 0;
}

WindowHandle SimDesktop::GetLastActivePopup(WindowHandle window) {
  Record("GetLastActivePopup", Handle(window));
  const Window* w = Find(window);
  if (w == nullptr) return kNoWindow;
  // DestroyWindow takes a popup out of its owner's list, so the last entry still exists.
  return w->popups.empty() ? window : w->popups.back();
}

int SimDesktop::PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  // The cast makes a negative lParam show as a large unsigned number: -1 reads
  // 18446744073709551615.
  Record("PostMessageA", Handle(window) + "," + Hex(message) + "," + Number(wParam) + "," +
                             Number(static_cast<std::uint64_t>(lParam)));
  const Window* w = Find(window);
  if (w == nullptr) return 0;
  if (message == kWmClose && w->closeDelay != kRefusesClose) {
    if (w->closeDelay == 0) {
      DestroyWindow(window);
    } else {
      // Posted at 1000 with a delay of 50, the window goes at 1050, once the clock is moved that
      // far. The action holds the handle, not w: if the window is gone by then, DestroyWindow
      // finds nothing and returns.
      At(now_ + static_cast<std::uint32_t>(w->closeDelay), [this, window] { DestroyWindow(window); });
    }
  }
  return 1;
}

WindowHandle SimDesktop::GetForegroundWindow() {
  Record("GetForegroundWindow", "");
  return foreground_;
}

// Of the style only the visible bit is modelled; any other index answers 0.
std::int32_t SimDesktop::GetWindowLongA(WindowHandle window, int index) {
  Record("GetWindowLongA", Handle(window) + "," + std::to_string(index));
  const Window* w = Find(window);
  if (w == nullptr || index != kGwlStyle) return 0;
  return w->visible ? static_cast<std::int32_t>(kWsVisible) : 0;
}

int SimDesktop::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                             std::uint32_t flags) {
  std::string after = insertAfter == kHwndTopmost ? "HWND_TOPMOST" : Handle(insertAfter);
  Record("SetWindowPos", Handle(window) + "," + after + "," + std::to_string(x) + "," + std::to_string(y) +
                             "," + std::to_string(cx) + "," + std::to_string(cy) + "," + Hex(flags));
  Window* w = Find(window);
  if (w == nullptr) return 0;
  // Only the topmost mark is kept. Position, size and flags are just recorded, the z-order does
  // not change, and another insertAfter leaves the mark as it was.
  if (insertAfter == kHwndTopmost) w->topmost = true;
  return 1;
}

std::uint32_t SimDesktop::GetFileAttributesA(const char* path) {
  Record("GetFileAttributesA", Text(path));
  // The path must not be null, as the lookup builds a string from it. Using find keeps a question
  // about an unknown path from adding an entry.
  auto it = files_.find(path);
  return it == files_.end() ? kMissing : it->second;
}

int SimDesktop::ShellExecuteExA(LaunchRecord* record) {
  Record("ShellExecuteExA", Text(record->lpFile));
  launches_.push_back(Launch{record->fMask, record->hwnd, Copy(record->lpVerb), Copy(record->lpFile),
                             Copy(record->lpParameters), Copy(record->lpDirectory), record->nShow});
  ShellResult result;
  if (!shellResults_.empty()) {
    result = std::move(shellResults_.front());
    shellResults_.pop_front();
  }
  // Runs after the launch is copied and its result taken off the queue, so a launch made inside
  // the effect is listed later and takes the next result.
  if (result.effect) result.effect();
  // The error code is written only on failure; on success the record's hInstApp keeps the caller's
  // value.
  if (result.result == 0) record->hInstApp = result.hInstApp;
  return result.result;
}

void SimDesktop::Sleep(std::uint32_t milliseconds) {
  Record("Sleep", Number(milliseconds));
  Advance(milliseconds);
}

int SimDesktop::MessageBoxA(WindowHandle owner, const char* text, const char* caption, std::uint32_t type) {
  Record("MessageBoxA", Handle(owner) + "," + Text(text) + "," + Text(caption) + "," + Hex(type));
  // A null text or caption is kept as empty here; the recorded call still shows null.
  boxes_.push_back(Box{owner, text == nullptr ? "" : text, caption == nullptr ? "" : caption, type});
  BoxAnswer answer;
  if (!boxAnswers_.empty()) {
    answer = std::move(boxAnswers_.front());
    boxAnswers_.pop_front();
  }
  // The answer has already left the queue, so a box opened meanwhile takes the following one. The
  // action may also move the clock, letting time pass while the box is open.
  if (answer.during) answer.during();
  return answer.answer;
}

int SimDesktop::MessageBeep(std::uint32_t type) {
  Record("MessageBeep", Hex(type));
  return 1;
}

int SimDesktop::PlaySoundA(const char* path, void* module, std::uint32_t flags) {
  Record("PlaySoundA", Text(path) + "," + (module == nullptr ? "null" : "module") + "," + Hex(flags));
  return 1;
}

// The attempt is recorded even when refused, and the simulated desktop carries on either way.
int SimDesktop::LockWorkStation() {
  Record("LockWorkStation", "");
  return sessionEndsRefused_ ? 0 : 1;
}

int SimDesktop::ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
  Record("ExitWindowsEx", Hex(flags) + "," + Hex(reason));
  return sessionEndsRefused_ ? 0 : 1;
}

int SimDesktop::SetSuspendState(int hibernate, int force, int wakeupEventsDisabled) {
  Record("SetSuspendState", Number(hibernate) + "," + Number(force) + "," + Number(wakeupEventsDisabled));
  return sessionEndsRefused_ ? 0 : 1;
}

// String 12 opens a box with the text "string 12", no owner and an empty caption, and uses up one
// scripted answer.
int SimStringMessages::AskStringQuestion(std::uint32_t stringId, std::uint32_t type) {
  return desktop_->MessageBoxA(kNoWindow, ("string " + std::to_string(stringId)).c_str(), "", type);
}

// Opens no box, so it uses up no scripted answer and does not appear in Boxes(). The buffer is
// read at the time of the call, so it must outlive this object's use and shows its contents at
// that moment.
void SimStringMessages::ShowStringMessage(std::uint32_t stringId, std::uint32_t type) {
  desktop_->Record("ShowStringMessage", Number(stringId) + "," + Hex(type) + "," + Text(buffer_));
}

}  // namespace sim
