// probe.exe: measures Vantorel.exe against baseline.exe from another process in the same
// Wine session, and prints one "key value" line per figure for tools/bench.sh.
//
//   probe.exe startup  VANTOREL BASELINE WORKDIR RUNS
//       process start to the window visible with its caption, RUNS times each, alternating
//   probe.exe counting VANTOREL BASELINE WORKDIR IDLE_S ACCURACY_S BLOCK_S
//       one idle Vantorel, one whose start section blocks the thread for BLOCK_S seconds, one
//       blocked alike that counts by the clock (:計時:時計), and the baseline with its 1-second
//       timer, side by side: CPU time and wake-ups over IDLE_S seconds of counting, and the
//       count against wall-clock time over ACCURACY_S seconds
//   probe.exe memory   VANTOREL BASELINE WORKDIR THEMED_BASELINE
//       working set and private bytes after 15 s of counting, then with the editor pane open
//       (and both baselines showing an edit control of the same size: the bare one, and the
//       one with the program's manifest, whose edit control is themed as the pane's is);
//       prints the Linux process ids first, for a system-call trace from outside
//
// Paths are Windows paths; WORKDIR receives the scripts. Exit code 0, or 1 when a program
// did not show its window.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/probe_support_win.h"
#include "resources/resource.h"
#include "script/session_keys.h"
#include "script/settings.h"
#include "resources/program_names.h"

namespace {

constexpr char kBaselineClass[] = "VantorelBaseline";
constexpr double kWindowTimeout = 15;
constexpr double kSettleSeconds = 3;  // start-up work done before the idle figures begin
constexpr DWORD kCaptionPollMs = 100;
constexpr int kLongestWaitMs = 10000;  // the most one wait line of a section sleeps

struct Options {
  std::string vantorel;
  std::string baseline;
  std::string work;
};

void Print(const std::string& key, double value) { std::printf("%s %.6g\n", key.c_str(), value); }

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  double at = q * static_cast<double>(values.size() - 1);
  std::size_t low = static_cast<std::size_t>(at);
  std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

void PrintSpread(const std::string& key, const std::vector<double>& values) {
  Print(key + ".median", Quantile(values, 0.5));
  Print(key + ".p25", Quantile(values, 0.25));
  Print(key + ".p75", Quantile(values, 0.75));
  Print(key + ".min", Quantile(values, 0));
  Print(key + ".max", Quantile(values, 1));
}

std::string WriteScript(const Options& options, const char* name, const std::string& body) {
  std::string path = options.work + "\\" + name;
  std::string text = std::string(kScriptHeader) + "\r\n" + body;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (file != INVALID_HANDLE_VALUE) {
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
  }
  return path;
}

std::string PositionLine(int x, int y) {
  return std::string(":") + kKeyPosition + ":" + std::to_string(x) + "," + std::to_string(y) + "\r\n";
}

// A start section that holds the thread for blockSeconds in wait lines of at most 10 s.
std::string BlockingSection(int blockSeconds) {
  std::string section = std::string(":") + kKeyStart + ":\r\n";
  for (int left = blockSeconds * 1000; left > 0; left -= kLongestWaitMs) {
    section += "/W" + std::to_string(std::min(left, kLongestWaitMs)) + "\r\n";
  }
  return section + "\r\n";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A started program with its window, stopped at the end of the scope.
struct Running {
  probe::Program program;
  HWND window = nullptr;
  double visibleTime = 0;
  ~Running() { probe::Stop(&program, window); }
};

bool Launch(const std::string& commandLine, const char* className, Running* running) {
  if (!probe::Start(commandLine, &running->program)) {
    std::fprintf(stderr, "probe: cannot start %s\n", commandLine.c_str());
    return false;
  }
  running->window = probe::WaitForWindow(running->program, className, kWindowTimeout);
  running->visibleTime = probe::Now();
  if (running->window == nullptr) std::fprintf(stderr, "probe: no window from %s\n", commandLine.c_str());
  return running->window != nullptr;
}

int Startup(const Options& options, int runs) {
  std::string script = Quoted(WriteScript(options, "startup.VTL", PositionLine(100, 100)));
  std::string programCommand = Quoted(options.vantorel) + " " + script;
  std::string baselineCommand = Quoted(options.baseline);
  std::vector<double> programMs;
  std::vector<double> baselineMs;
  std::vector<double> ratios;
  // Run 0 warms the file cache and the wineserver and is not counted. The order alternates
  // so that neither program always follows the other.
  for (int run = 0; run <= runs; ++run) {
    double ms[2];
    for (int turn = 0; turn < 2; ++turn) {
      bool isProgram = (turn + run) % 2 == 0;
      Running running;
      if (!Launch(isProgram ? programCommand : baselineCommand, isProgram ? kProgramTitle : kBaselineClass,
                  &running)) {
        return 1;
      }
      ms[isProgram ? 0 : 1] = (running.visibleTime - running.program.startTime) * 1000;
    }
    if (run == 0) continue;
    programMs.push_back(ms[0]);
    baselineMs.push_back(ms[1]);
    ratios.push_back(ms[0] / ms[1]);
  }
  Print("startup.runs", runs);
  PrintSpread("startup.vantorel_ms", programMs);
  PrintSpread("startup.baseline_ms", baselineMs);
  PrintSpread("startup.ratio", ratios);
  return 0;
}

// The caption changes of one window: how many, and the last one.
struct CaptionLog {
  explicit CaptionLog(HWND watched) : window(watched) {}
  HWND window;
  std::string caption;
  long changes = 0;
  double lastChangeTime = 0;
  long lastSeconds = -1;

  void Poll(double now) {
    std::string text = probe::Caption(window);
    if (text == caption) return;
    caption = text;
    ++changes;
    lastChangeTime = now;
    lastSeconds = probe::CaptionSeconds(text);
  }
};

struct IdleSample {
  double time;
  double cpu;
  std::int64_t linuxCpuNs;
  std::int64_t switches;
  long changes;
};

IdleSample SampleIdle(const Running& running, long linuxPid, const CaptionLog& log) {
  return {probe::Now(), probe::CpuSeconds(running.program.info.hProcess),
          linuxPid != 0 ? probe::LinuxCpuNanoseconds(linuxPid) : -1,
          linuxPid != 0 ? probe::VoluntarySwitches(linuxPid) : -1, log.changes};
}

void PrintIdle(const std::string& key, const IdleSample& begin, const IdleSample& end) {
  double seconds = end.time - begin.time;
  Print(key + ".seconds", seconds);
  Print(key + ".cpu_ms", (end.cpu - begin.cpu) * 1000);
  Print(key + ".ticks_per_s", static_cast<double>(end.changes - begin.changes) / seconds);
  if (begin.linuxCpuNs >= 0 && end.linuxCpuNs >= 0) {
    Print(key + ".linux_cpu_ms", static_cast<double>(end.linuxCpuNs - begin.linuxCpuNs) / 1e6);
  }
  if (begin.switches >= 0 && end.switches >= 0) {
    Print(key + ".switches_per_s", static_cast<double>(end.switches - begin.switches) / seconds);
  }
}

void PrintAccuracy(const std::string& key, const Running& running, const CaptionLog& log) {
  double wall = log.lastChangeTime - running.visibleTime;
  Print(key + ".wall_s", wall);
  Print(key + ".count_s", static_cast<double>(log.lastSeconds));
  Print(key + ".behind_s", wall - static_cast<double>(log.lastSeconds));
}

int Counting(const Options& options, int idleSeconds, int accuracySeconds, int blockSeconds) {
  std::string idleScript = Quoted(WriteScript(options, "idle.VTL", PositionLine(100, 100)));
  std::string blockedScript =
      Quoted(WriteScript(options, "blocked.VTL", PositionLine(100, 160) + BlockingSection(blockSeconds)));
  std::string clockScript = Quoted(WriteScript(
      options, "clock.VTL",
      PositionLine(100, 220) + ":" + kKeyCountMode + ":時計\r\n" + BlockingSection(blockSeconds)));
  Running idle;
  Running blocked;
  Running clock;
  Running baseline;
  if (!Launch(Quoted(options.vantorel) + " " + idleScript, kProgramTitle, &idle) ||
      !Launch(Quoted(options.vantorel) + " " + blockedScript, kProgramTitle, &blocked) ||
      !Launch(Quoted(options.vantorel) + " " + clockScript, kProgramTitle, &clock) ||
      !Launch(Quoted(options.baseline) + " timer", kBaselineClass, &baseline)) {
    return 1;
  }
  long idlePid = probe::LinuxProcessId(idle.program);
  long baselinePid = probe::LinuxProcessId(baseline.program);
  CaptionLog idleLog(idle.window);
  CaptionLog blockedLog(blocked.window);
  CaptionLog clockLog(clock.window);
  CaptionLog baselineLog(baseline.window);

  const double begin = probe::Now();
  const double idleBegin = begin + kSettleSeconds;
  const double idleEnd = idleBegin + idleSeconds;
  const double end = std::max(idleEnd, begin + accuracySeconds);
  bool idleStarted = false;
  bool idleDone = false;
  IdleSample idleFirst[2]{};
  // Until the idle figures are taken too: an accuracy run no longer than the idle one would
  // end before them.
  for (double now = begin; now < end || !idleDone; now = probe::Now()) {
    idleLog.Poll(now);
    blockedLog.Poll(now);
    clockLog.Poll(now);
    baselineLog.Poll(now);
    if (!idleStarted && now >= idleBegin) {
      idleFirst[0] = SampleIdle(idle, idlePid, idleLog);
      idleFirst[1] = SampleIdle(baseline, baselinePid, baselineLog);
      idleStarted = true;
    }
    if (idleStarted && !idleDone && now >= idleEnd) {
      PrintIdle("idle.vantorel", idleFirst[0], SampleIdle(idle, idlePid, idleLog));
      PrintIdle("idle.baseline", idleFirst[1], SampleIdle(baseline, baselinePid, baselineLog));
      idleDone = true;
    }
    Sleep(kCaptionPollMs);
  }
  Print("accuracy.block_s", blockSeconds);
  PrintAccuracy("accuracy.idle", idle, idleLog);
  PrintAccuracy("accuracy.blocked", blocked, blockedLog);
  PrintAccuracy("accuracy.clock", clock, clockLog);
  return 0;
}

// The size the editor pane opens at: the one the program lays its pane out for.
SIZE PaneWindowSize() {
  LOGFONTA font;
  int height = GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) != 0
                   ? std::abs(static_cast<int>(font.lfHeight))
                   : 15;
  int unit = 12 * height;
  return {GetSystemMetrics(SM_CXVSCROLL) + 2 * unit + 12, GetSystemMetrics(SM_CYMINTRACK) + unit + 4};
}

void Resize(HWND window, SIZE size) {
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PrintMemory(const std::string& key, HANDLE process) {
  probe::Memory memory = probe::ReadMemory(process);
  Print(key + ".peak_ws_kb", memory.peakWorkingSetKb);
  Print(key + ".ws_kb", memory.workingSetKb);
  Print(key + ".private_kb", memory.privateKb);
}

int Memory(const Options& options, const std::string& themedBaseline) {
  constexpr DWORD kCountingMs = 15000;
  constexpr DWORD kPaneMs = 3000;
  std::string script = Quoted(WriteScript(options, "memory.VTL", PositionLine(100, 100)));
  Running program;
  Running baseline;
  Running themed;
  if (!Launch(Quoted(options.vantorel) + " " + script, kProgramTitle, &program) ||
      !Launch(Quoted(options.baseline) + " timer edit", kBaselineClass, &baseline) ||
      !Launch(Quoted(themedBaseline) + " timer edit", kBaselineClass, &themed)) {
    return 1;
  }
  // tools/bench.sh traces the two processes' system calls from Linux meanwhile.
  Print("memory.vantorel.linux_pid", probe::LinuxProcessId(program.program));
  Print("memory.baseline.linux_pid", probe::LinuxProcessId(baseline.program));
  std::fflush(stdout);
  Sleep(kCountingMs);
  PrintMemory("memory.counting.vantorel", program.program.info.hProcess);
  PrintMemory("memory.counting.baseline", baseline.program.info.hProcess);
  PrintMemory("memory.counting.baseline_themed", themed.program.info.hProcess);

  // The baselines get the same window size and fill it with an edit control alike.
  SIZE size = PaneWindowSize();
  Resize(program.window, size);
  Resize(baseline.window, size);
  Resize(themed.window, size);
  const double deadline = probe::Now() + kWindowTimeout;
  HWND editor = nullptr;
  while ((editor = GetDlgItem(program.window, IDC_EDITOR)) == nullptr || !IsWindowVisible(editor)) {
    if (probe::Now() > deadline) {
      std::fprintf(stderr, "probe: the editor pane did not open\n");
      return 1;
    }
    Sleep(10);
  }
  Sleep(kPaneMs);
  PrintMemory("memory.pane.vantorel", program.program.info.hProcess);
  PrintMemory("memory.pane.baseline", baseline.program.info.hProcess);
  PrintMemory("memory.pane.baseline_themed", themed.program.info.hProcess);
  return 0;
}

int Number(const char* text) { return std::atoi(text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: probe.exe startup|counting|memory VANTOREL BASELINE WORKDIR [NUMBERS]\n");
    return 2;
  }
  const std::string phase = argv[1];
  const Options options{argv[2], argv[3], argv[4]};
  int result = 2;
  if (phase == "startup" && argc == 6) {
    result = Startup(options, Number(argv[5]));
  } else if (phase == "counting" && argc == 8) {
    result = Counting(options, Number(argv[5]), Number(argv[6]), Number(argv[7]));
  } else if (phase == "memory" && argc == 6) {
    result = Memory(options, argv[5]);
  } else {
    std::fprintf(stderr, "probe: unknown phase or wrong arguments\n");
  }
  std::fflush(stdout);
  return result;
}
