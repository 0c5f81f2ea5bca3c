// Window specs, title matching and closing with popups on a small simulated desktop whose
// windows, titles and popups the input chooses.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runner/window_spec.h"
#include "tests/unit/support/sim_desktop.h"

namespace {

constexpr std::size_t kTitleRead = 319;  // MatchWindowTitle reads at most this much of a title

// Windows have no NUL inside their titles.
std::string WindowText(FuzzedDataProvider* input, std::size_t longest) {
  std::string text = input->ConsumeRandomLengthString(longest);
  return text.substr(0, text.find('\0'));
}

// A single-byte title character folds when it is an ASCII letter; a byte of a double-byte
// one matches only itself.
bool SameByte(unsigned char wanted, unsigned char titleByte, bool inDoubleByte) {
  unsigned char upper = titleByte & 0xDF;
  return wanted == titleByte || (!inDoubleByte && upper >= 'A' && upper <= 'Z' && (wanted ^ titleByte) == 0x20);
}

bool LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The match rule, written out plainly to compare against: the title's characters are marked
// first, and the text is compared at each character's start.
bool ShouldMatch(const std::string& title, const char* pattern) {
  if (pattern == nullptr || pattern[0] == '\0') return true;
  bool negated = pattern[0] == '-';
  std::string text = negated ? pattern + 1 : pattern;
  std::string seen = title.substr(0, kTitleRead);
  if (seen.empty()) return text.empty();
  if (text.empty()) return false;
  std::vector<bool> starts(seen.size(), false);
  std::vector<bool> inDoubleByte(seen.size(), false);
  for (std::size_t at = 0; at < seen.size();) {
    starts[at] = true;
    if (LeadByte(static_cast<unsigned char>(seen[at])) && at + 1 < seen.size()) {
      inDoubleByte[at] = inDoubleByte[at + 1] = true;
      at += 2;
    } else {
      ++at;
    }
  }
  bool found = false;
  for (std::size_t start = 0; !found && start + text.size() <= seen.size(); ++start) {
    if (!starts[start]) continue;
    std::size_t i = 0;
    while (i < text.size() && SameByte(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(seen[start + i]),
                                       inDoubleByte[start + i])) {
      ++i;
    }
    found = i == text.size();
  }
  return found != negated;
}

WindowHandle PostedTo(const std::string& args) { return std::stoull(args.substr(0, args.find(','))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string spec = TakeText(&data, &size).substr(0, kPathSize - 1);
  FuzzedDataProvider input(data, size);
  sim::SimDesktop desk;
  std::vector<WindowHandle> windows;
  std::vector<std::string> titles;
  int windowCount = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < windowCount; ++i) {
    std::string className = WindowText(&input, 12);
    if (className.empty()) className = "C";
    std::string title = WindowText(&input, 400);
    WindowHandle w = desk.AddWindow(className, title, input.ConsumeBool());
    windows.push_back(w);
    titles.push_back(title);
    if (input.ConsumeBool()) desk.SetCloseDelay(w, input.ConsumeBool() ? sim::kRefusesClose : 50);
    int popups = input.ConsumeIntegralInRange(0, 5);
    for (int p = 0; p < popups; ++p) {
      WindowHandle popup = desk.AddPopup(w, "#32770", "");
      if (input.ConsumeBool()) desk.SetCloseDelay(popup, sim::kRefusesClose);
    }
  }
  WindowHandle timerWindow = windows.empty() || input.ConsumeBool() ? kNoWindow : windows[0];

  // The spec lives in a 260-byte line buffer, as in the runner and the tick.
  char line[kPathSize];
  std::memcpy(line, spec.c_str(), spec.size() + 1);
  const char* lineEnd = line + std::strlen(line);
  const char* comma = std::strchr(line, ',');
  WindowSpecParts parts = ParseWindowSpec(line);
  if (comma == line) {
    FUZZ_CHECK(parts.className == nullptr);
  } else {
    FUZZ_CHECK(parts.className == line && std::strchr(line, ',') == nullptr);
  }
  if (parts.title != nullptr) FUZZ_CHECK(parts.title == comma + 1 && parts.title < lineEnd);
  else FUZZ_CHECK(comma == nullptr || comma + 1 == lineEnd);

  FUZZ_CHECK(MatchWindowTitle(&desk, kNoWindow, parts.title) == kNoWindow);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    WindowHandle matched = MatchWindowTitle(&desk, windows[i], parts.title);
    FUZZ_CHECK(matched == (ShouldMatch(titles[i], parts.title) ? windows[i] : kNoWindow));
  }

  if (!windows.empty()) {
    WindowHandle target = windows[input.ConsumeIntegralInRange<std::size_t>(0, windows.size() - 1)];
    desk.ClearCalls();
    std::uint32_t before = desk.Now();
    CloseWithPopups(&desk, timerWindow, target);
    std::vector<std::string> posts = desk.CallsNamed("PostMessageA");
    FUZZ_CHECK(desk.Now() - before <= 744 && posts.size() <= 4);
    for (const std::string& post : posts) FUZZ_CHECK(timerWindow == kNoWindow || PostedTo(post) != timerWindow);
  }
  return 0;
}
