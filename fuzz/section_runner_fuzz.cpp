// The section runner on a simulated desktop. The input chooses the windows, titles, popups,
// files, shell results and box answers, the scripts that boxes apply or run meanwhile, and
// the section text itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runner/section_runner.h"
#include "script/script_buffer.h"
#include "tests/unit/support/sim_desktop.h"

namespace {

// The longest one line can hold the run: the launch wait before it (24 polls of 61 ms) and
// closing 65 windows of 744 ms each.
constexpr std::uint32_t kLongestLineMs = 24 * 61 + 65 * 744;

std::string WindowText(FuzzedDataProvider* input, std::size_t longest) {
  std::string text = input->ConsumeRandomLengthString(longest);
  return text.substr(0, text.find('\0'));
}

std::uint64_t LineCount(const char* text) { return 1 + std::count(text, text + std::strlen(text), '\n'); }

char* NewScriptBuffer(const std::string& text) {
  char* buffer = AllocScriptText(text.size());
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

WindowHandle PostedTo(const std::string& args) { return std::stoull(args.substr(0, args.find(','))); }

struct Scripts {
  std::vector<std::string> replacements;  // texts a box applies while it is open
  std::size_t nextReplacement = 0;
  std::uint64_t linesRun = 0;              // lines of every text a run was started on
  std::string last;                        // the text last made the script buffer
  int depth = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scripts scripts;
  scripts.last = TakeText(&data, &size);
  FuzzedDataProvider input(data, size);
  sim::SimDesktop desk;
  AppState app{};
  std::memset(app.lineBuffer, 0x5A, sizeof app.lineBuffer);
  sim::SimStringMessages messages(&desk, app.messageBuffer);

  std::vector<WindowHandle> windows;
  int windowCount = input.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < windowCount; ++i) {
    std::string className = WindowText(&input, 10);
    if (className.empty()) className = "C";
    WindowHandle w = desk.AddWindow(className, WindowText(&input, 40), input.ConsumeBool());
    windows.push_back(w);
    int closing = input.ConsumeIntegralInRange(0, 2);
    if (closing != 0) desk.SetCloseDelay(w, closing == 1 ? sim::kRefusesClose : 300);
    if (input.ConsumeIntegralInRange(0, 3) == 0) desk.AddPopup(w, "#32770", WindowText(&input, 10));
  }
  // Many windows of one class, as a desktop full of one program's windows.
  int copies = input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegralInRange(0, 80) : 0;
  for (int i = 0; i < copies; ++i) windows.push_back(desk.AddWindow("Many", "many"));
  if (!windows.empty()) {
    app.mainWindow = input.ConsumeBool() ? windows[input.ConsumeIntegralInRange<std::size_t>(0, windows.size() - 1)] : kNoWindow;
    desk.SetForeground(windows[input.ConsumeIntegralInRange<std::size_t>(0, windows.size() - 1)]);
  }

  int fileCount = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < fileCount; ++i) {
    desk.SetFileAttributes(WindowText(&input, 30), input.ConsumeIntegral<std::uint32_t>());
  }

  int shellCount = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < shellCount; ++i) {
    sim::ShellResult result;
    result.result = input.ConsumeBool() ? 1 : 0;
    result.hInstApp = input.PickValueInArray<std::intptr_t>({1, 2, 31, 33, 0});
    int effect = input.ConsumeIntegralInRange(0, 2);
    bool visible = input.ConsumeBool();
    if (effect != 0) {
      // The launched program shows a window, which may or may not come to the front.
      result.effect = [&desk, effect, visible] {
        WindowHandle w = desk.AddWindowOnTop("Launched", "launched", visible);
        if (effect == 2) desk.SetForeground(w);
      };
    }
    desk.PushShellResult(result);
  }

  int replacementCount = input.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < replacementCount; ++i) scripts.replacements.push_back(input.ConsumeRandomLengthString(300));

  // As the start section, the quit section at the end, or a test run.
  const SessionEndRule sessionEnds =
      input.PickValueInArray({SessionEndRule::kRefuse, SessionEndRule::kAllow, SessionEndRule::kAskFirst});
  std::function<void(const char*)> run = [&](const char* section) {
    scripts.linesRun += LineCount(section);
    ++scripts.depth;
    RunSection(&app, &desk, &messages, section, sessionEnds);
    --scripts.depth;
  };

  int boxCount = input.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < boxCount; ++i) {
    sim::BoxAnswer answer;
    answer.answer = input.PickValueInArray({0, 1, 6, 7});
    int during = input.ConsumeIntegralInRange(0, 2);
    if (during != 0 && !scripts.replacements.empty()) {
      // While the box is open the user applies another script, and may test-run it.
      answer.during = [&, during] {
        const std::string& text = scripts.replacements[scripts.nextReplacement++ % scripts.replacements.size()];
        scripts.last = text;
        InstallScriptBuffer(&app, NewScriptBuffer(text));
        if (during == 2 && scripts.depth < 3) run(app.scriptBuffer);
      };
    }
    desk.PushBoxAnswer(answer);
  }

  app.scriptBuffer = NewScriptBuffer(scripts.last);
  run(app.scriptBuffer);

  // Nothing outside the line buffer was written, and the last script applied is still there.
  FUZZ_CHECK(app.sectionRunDepth == 0 && app.retiredScripts == nullptr);
  for (char byte : app.lineBuffer) FUZZ_CHECK(byte == 0x5A);
  FUZZ_CHECK(std::strcmp(app.scriptBuffer, scripts.last.c_str()) == 0);
  FUZZ_CHECK(std::strlen(app.messageBuffer) < kPathSize);

  FUZZ_CHECK(desk.Now() <= scripts.linesRun * kLongestLineMs);
  for (const std::string& post : desk.CallsNamed("PostMessageA")) {
    FUZZ_CHECK(app.mainWindow == kNoWindow || PostedTo(post) != app.mainWindow);
  }
  for (const sim::Launch& launch : desk.Launches()) {
    FUZZ_CHECK(launch.nShow >= 1 && launch.nShow <= 15);
    FUZZ_CHECK(launch.file.has_value() && launch.file->size() < kPathSize);
    if (launch.directory) FUZZ_CHECK(launch.directory->size() < kPathSize);
  }
  ReleaseScriptBuffers(&app);
  return 0;
}
