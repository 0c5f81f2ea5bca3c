/*
 * Reads figures about another process through Win32 calls and, under Wine, through /proc on the Z:
 * drive. Start fills a Program, whose process handle, id, command line and start time the later
 * calls depend on, and Stop closes its handles. The Linux figures need an id from LinuxProcessId
 * first; both then go through SumOverThreads, which walks the task folder and adds up one number
 * per thread. Failed readings come back as -1, 0 or zeroed fields, so a caller must check them
 * before subtracting two samples.
 */
#include "bench/probe_support_win.h"

#include <psapi.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace probe {

namespace {

// Stop can wait this long twice, once for a voluntary exit and once after TerminateProcess.
constexpr DWORD kStopWaitMs = 10000;

// A whole small file; /proc files report no size, so it is read until the end.
bool ReadWholeFile(const std::string& path, std::string* text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  text->clear();
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text->append(buffer, got);
  CloseHandle(file);
  return true;
}

// Only the first character is tested, which is enough to pick process and thread ids out of a
// /proc folder. A folder that cannot be listed gives an empty list.
std::vector<std::string> NumericEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.cFileName[0] >= '0' && found.cFileName[0] <= '9') names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The number after `field` (or at the start when field is empty) in the file `name` of every
// Linux thread of the process, summed; -1 when a file cannot be read.
std::int64_t SumOverThreads(long linuxPid, const char* name, const std::string& field) {
  const std::string tasks = "Z:\\proc\\" + std::to_string(linuxPid) + "\\task";
  std::vector<std::string> threads = NumericEntries(tasks);
  // No threads means the folder could not be listed, so this is reported as -1 rather than as a
  // total of 0.
  if (threads.empty()) return -1;
  std::int64_t total = 0;
  for (const std::string& thread : threads) {
    std::string text;
    if (!ReadWholeFile(tasks + "\\" + thread + "\\" + name, &text)) return -1;
    std::size_t at = field.empty() ? 0 : text.find(field);
    if (at == std::string::npos) return -1;
    // strtoll skips the blanks after the field name and stops at the first character that is no
    // digit.
    total += std::strtoll(text.c_str() + at + field.size(), nullptr, 10);
  }
  return total;
}

double Seconds(const FILETIME& time) {
  // A FILETIME counts 100 ns steps, so 10,000,000 of them make one second.
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 1e7;
}

}  // namespace

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Start(const std::string& commandLine, Program* program) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // CreateProcessA takes a non-const command line, so it gets a writable, NUL-terminated copy.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  program->commandLine = commandLine;
  program->startTime = Now();
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &program->info) != 0;
}

void Stop(Program* program, HWND window) {
  // Null after a failed start or an earlier Stop, which clears info at its end; a second call
  // therefore does nothing.
  if (program->info.hProcess == nullptr) return;
  if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(program->info.hProcess, kStopWaitMs) != WAIT_OBJECT_0) {
    TerminateProcess(program->info.hProcess, 1);
    WaitForSingleObject(program->info.hProcess, kStopWaitMs);
  }
  CloseHandle(program->info.hThread);
  CloseHandle(program->info.hProcess);
  program->info = {};
}

HWND WaitForWindow(const Program& program, const char* className, double timeoutSeconds) {
  const double deadline = program.startTime + timeoutSeconds;
  for (;;) {
    HWND window = nullptr;
    // Passing the last window found resumes the search behind it, so windows of the same class
    // owned by other processes are stepped over.
    while ((window = FindWindowExA(nullptr, window, className, nullptr)) != nullptr) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == program.info.dwProcessId && IsWindowVisible(window) && !Caption(window).empty()) {
        return window;
      }
    }
    // Checked after a full search, so at least one search is made even if the timeout, counted
    // from the program's start, has already passed.
    if (Now() > deadline) return nullptr;
    Sleep(1);
  }
}

std::string Caption(HWND window) {
  char text[320];
  int length = GetWindowTextA(window, text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// Takes the first three runs of digits, whatever bytes separate them: "  1：02：03" gives 1, 2 and
// 3, so (1 * 60 + 2) * 60 + 3 = 3723. Fewer than three runs give -1.
long CaptionSeconds(const std::string& caption) {
  long fields[3];
  int count = 0;
  std::size_t i = 0;
  while (i < caption.size() && count < 3) {
    if (caption[i] >= '0' && caption[i] <= '9') {
      long value = 0;
      while (i < caption.size() && caption[i] >= '0' && caption[i] <= '9') value = value * 10 + (caption[i++] - '0');
      fields[count++] = value;
    } else {
      ++i;
    }
  }
  return count == 3 ? (fields[0] * 60 + fields[1]) * 60 + fields[2] : -1;
}

double CpuSeconds(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  return Seconds(kernel) + Seconds(user);
}

Memory ReadMemory(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  Memory memory;
  // On failure the caller gets the zeros Memory starts with.
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    return memory;
  }
  // Wine leaves PrivateUsage at 0 and fills PagefileUsage, which Windows gives the same value.
  SIZE_T privateBytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
  memory.peakWorkingSetKb = static_cast<double>(counters.PeakWorkingSetSize) / 1024;
  memory.workingSetKb = static_cast<double>(counters.WorkingSetSize) / 1024;
  memory.privateKb = static_cast<double>(privateBytes) / 1024;
  return memory;
}

long LinuxProcessId(const Program& program) {
  // Linux holds the arguments as Windows split them: without their quotes.
  std::string unquoted;
  for (char c : program.commandLine) {
    if (c != '"') unquoted += c;
  }
  for (const std::string& pid : NumericEntries("Z:\\proc")) {
    std::string arguments;
    // A process may have ended since the folder was listed, so an unreadable entry is passed over.
    if (!ReadWholeFile("Z:\\proc\\" + pid + "\\cmdline", &arguments)) continue;
    // The arguments are NUL-separated, with padding NULs at the end.
    for (char& c : arguments) {
      if (c == '\0') c = ' ';
    }
    // Comparing only the beginning ignores the padding, now blanks: "C:\a.exe" x is sought as
    // C:\a.exe x and matches even with blanks after it. The first match in listing order wins.
    if (arguments.compare(0, unquoted.size(), unquoted) == 0) {
      return std::strtol(pid.c_str(), nullptr, 10);
    }
  }
  return 0;
}

std::int64_t LinuxCpuNanoseconds(long linuxPid) {
  // The first field of schedstat is the time the thread has run, in nanoseconds.
  return SumOverThreads(linuxPid, "schedstat", "");
}

std::int64_t VoluntarySwitches(long linuxPid) {
  // The leading newline ties the match to the start of a line; without it the text would also
  // match inside nonvoluntary_ctxt_switches.
  return SumOverThreads(linuxPid, "status", "\nvoluntary_ctxt_switches:");
}

}  // namespace probe
