// core_bench: throughput of the portable core on generated scripts of growing size, in lines
// per second, to show that the cost of a line does not grow with the script.
//
//   parser  ReadScriptSettings over the whole text (every line read, key lines parsed)
//   runner  RunSection over a start section of that many lines on the simulated desktop
//           (which records every call it answers, as in the unit tests)
//   logpage BuildLogPage over a session log of that many lines, each of another user, computer
//           and script (a shared log of a large site)
//   checker CheckScriptText over a script of that many lines: every key, the session and
//           supervision keys too, given again and again, with the sections between them
//
// Prints "core.KIND.LINES.lines_per_s VALUE" lines, then "core.KIND.growth VALUE": the time
// per line at the largest size over the time per line at the smallest (1 is linear).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/section_runner.h"
#include "script/civil_date.h"
#include "script/settings.h"
#include "tests/unit/support/sim_desktop.h"
#include "vtlcheck/check.h"
#include "vtlcheck/log_page.h"

namespace {

// Repeated to fill the start section: a comment, a file test that fails and skips its block,
// a window test that passes with a command on its window, a launch with the wait after it,
// a short wait and a message box.
const char* const kSectionPattern[] = {
    "; a comment line",
    "/+C:\\missing\\file.txt",
    "notepad.exe",
    "/-",
    "/W0",
    "/.",
    "/$Notepad",
    "/TNotepad",
    "/.",
    "calc.exe\tparameters",
    "; after the launch",
    "/MDone\tBench",
};
constexpr std::size_t kPatternLines = sizeof kSectionPattern / sizeof kSectionPattern[0];
constexpr double kMinimumSeconds = 0.2;  // each timing repeats its work for at least this long
constexpr int kRepetitions = 3;          // the best of these counts

struct Script {
  std::string text;
  std::size_t sectionOffset;  // the start section's first line
};

Script GenerateScript(std::size_t sectionLines) {
  Script script;
  std::string& text = script.text;
  text = std::string(kScriptHeader) + "\r\n";
  text += std::string(":") + kKeyPosition + ":120,80\r\n";
  text += std::string(":") + kKeyReport + ":30:00\r\n";
  text += std::string(":") + kKeyMonitor + ":Notepad\r\n";
  text += std::string(":") + kKeyStart + ":\r\n";
  script.sectionOffset = text.size();
  for (std::size_t i = 0; i < sectionLines; ++i) {
    text += kSectionPattern[i % kPatternLines];
    text += "\r\n";
  }
  text += "\r\n:";
  text += kKeyQuit;
  text += ":\r\n/0Notepad\r\n";
  return script;
}

std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Seconds per call of work, the best of kRepetitions timings.
template <typename Work>
double SecondsPerCall(Work work) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    int calls = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
      work();
      ++calls;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < kMinimumSeconds);
    best = std::min(best, elapsed / calls);
  }
  return best;
}

double ParserLinesPerSecond(const Script& script) {
  AppState app{};
  volatile bool sink = false;
  double seconds = SecondsPerCall([&] { sink = ReadScriptSettings(script.text.c_str(), &app.settings, app.lineBuffer); });
  (void)sink;
  return static_cast<double>(LineCount(script.text)) / seconds;
}

double RunnerLinesPerSecond(const Script& script, std::size_t sectionLines) {
  AppState app{};
  double seconds = SecondsPerCall([&] {
    sim::SimDesktop desk;
    desk.AddWindow("Notepad", "memo - Notepad");
    sim::SimStringMessages messages(&desk, app.messageBuffer);
    RunSection(&app, &desk, &messages, script.text.c_str() + script.sectionOffset);
  });
  return static_cast<double>(sectionLines) / seconds;
}

// One session a line, each of its own user, computer and script, five minutes apart.
std::string GenerateLog(std::size_t lines) {
  std::string log =
      u8"\xEF\xBB\xBFコンピューター,ユーザー,スクリプト,開始,終了,計時秒,実時間秒,終了理由,延長回数,報告回数,暗証拒否回数,時限秒,使用秒\r\n";
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t minute = 5 * (i % 200);
    char line[200];
    std::snprintf(line, sizeof line,
                  "PC-%zu,user%zu,C:\\Users\\user%zu\\plan.VTL,2026-12-18T%02zu:%02zu:00+09:00,"
                  "2026-12-18T%02zu:%02zu:30+09:00,30,30,limit,0,1,0,3600,30\r\n",
                  i, i, i, minute / 60, minute % 60, minute / 60, minute % 60);
    log += line;
  }
  return log;
}

double LogPageLinesPerSecond(std::size_t lines) {
  const std::string log = GenerateLog(lines);
  const std::int64_t today = DayNumber(CivilDate{2026, 12, 18});
  bool built = true;
  double seconds = SecondsPerCall([&] {
    LogPage page;
    built = BuildLogPage(log.data(), log.size(), "bench.log.csv", today, &page) && built;
    FreeLogPage(&page);
  });
  return built ? static_cast<double>(lines) / seconds : 0;  // no page, no rate
}

// Repeated to fill the checker's script: each key once, the later ones overriding the earlier.
const char* const kKeyPattern[] = {
    ":位置:120,80", ":警告:30:00", ":時限:1:00:00", ":回避:ON", ":監視:Notepad", ":起動:", "notepad.exe", "",
    ":終了:", "/0Notepad", "", ":予告:5:00", ":延長:10:00", ":定刻:17:00", ":計時:ON", ":記録:C:\\log.csv",
    ":継続:ON", "; a comment line",
};
constexpr std::size_t kKeyPatternLines = sizeof kKeyPattern / sizeof kKeyPattern[0];

double CheckerLinesPerSecond(std::size_t lines) {
  std::string text = std::string(kScriptHeader) + "\r\n";
  for (std::size_t i = 0; i < lines; ++i) text += std::string(kKeyPattern[i % kKeyPatternLines]) + "\r\n";
  double seconds = SecondsPerCall([&] {
    Report report;
    CheckScriptText(text, &report);
  });
  return static_cast<double>(lines) / seconds;
}

void PrintRates(const char* kind, const std::vector<std::size_t>& sizes, const std::vector<double>& linesPerSecond) {
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::printf("core.%s.%zu.lines_per_s %.0f\n", kind, sizes[i], linesPerSecond[i]);
  }
  std::printf("core.%s.growth %.3f\n", kind, linesPerSecond.front() / linesPerSecond.back());
}

}  // namespace

int main() {
  const std::vector<std::size_t> sizes = {1u << 10, 1u << 12, 1u << 14, 1u << 16, 1u << 18};
  std::vector<double> parser;
  std::vector<double> runner;
  for (std::size_t lines : sizes) {
    Script script = GenerateScript(lines);
    parser.push_back(ParserLinesPerSecond(script));
    runner.push_back(RunnerLinesPerSecond(script, lines));
  }
  PrintRates("parser", sizes, parser);
  PrintRates("runner", sizes, runner);
  const std::vector<std::size_t> logSizes = {1u << 10, 1u << 12, 1u << 14};
  std::vector<double> logPage;
  for (std::size_t lines : logSizes) logPage.push_back(LogPageLinesPerSecond(lines));
  PrintRates("logpage", logSizes, logPage);
  std::vector<double> checker;
  for (std::size_t lines : logSizes) checker.push_back(CheckerLinesPerSecond(lines));
  PrintRates("checker", logSizes, checker);
  return 0;
}
