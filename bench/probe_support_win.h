// What the benchmark probe reads about another program running on the same desktop: its
// start, its window and caption, its CPU time and memory, and, under Wine, the wake-ups of
// its threads as Linux counts them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace probe {

// Seconds on the performance counter.
double Now();

struct Program {
  PROCESS_INFORMATION info{};
  std::string commandLine;
  double startTime = 0;  // Now() just before CreateProcessA
};

// Starts commandLine (the program path first). False when it could not be started.
bool Start(const std::string& commandLine, Program* program);
// Asks its window to close, waits for the exit and ends the process if it does not go.
void Stop(Program* program, HWND window);

// The program's top-level window of that class once it is visible and has a caption;
// null after timeoutSeconds. Polls every millisecond.
HWND WaitForWindow(const Program& program, const char* className, double timeoutSeconds);

// The caption as another process reads it: from the window manager's copy, without sending
// the window a message, so reading it does not wake the program.
std::string Caption(HWND window);
// The count of seconds a caption "%3u：%02u：%02u" shows, or -1.
long CaptionSeconds(const std::string& caption);

double CpuSeconds(HANDLE process);  // kernel and user time so far

struct Memory {
  double peakWorkingSetKb = 0;
  double workingSetKb = 0;
  double privateKb = 0;  // PrivateUsage; Windows documents PagefileUsage as the same figure
};
Memory ReadMemory(HANDLE process);

// Under Wine every Windows process is a Linux process whose command line is the Windows one;
// its Linux id, found through the Z: drive's /proc, or 0 when it cannot be found.
long LinuxProcessId(const Program& program);

// CPU time of all the process's Linux threads in nanoseconds, from the scheduler's own
// accounting (finer than the 10 ms steps of GetProcessTimes under Wine). -1 when unreadable.
std::int64_t LinuxCpuNanoseconds(long linuxPid);

// Voluntary context switches of all the process's Linux threads: each one is the thread
// going to sleep, so each is followed by one wake-up. -1 when /proc cannot be read.
std::int64_t VoluntarySwitches(long linuxPid);

}  // namespace probe
