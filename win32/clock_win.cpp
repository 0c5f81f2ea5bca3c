#include "win32/clock_win.h"

#include <windows.h>

#include "win32/late_bound_win.h"

namespace {

constexpr ULONGLONG kHundredNsPerMs = 10000;

using UnbiasedTimeCall = BOOL(WINAPI*)(PULONGLONG);

// At namespace scope, so that no thread-safe guard for a function-local static is linked in.
UnbiasedTimeCall g_unbiasedTime = nullptr;
bool g_unbiasedTimeLooked = false;

std::uint64_t UnbiasedMilliseconds() {
  if (!g_unbiasedTimeLooked) {
    g_unbiasedTime = LateBound<UnbiasedTimeCall>("kernel32.dll", "QueryUnbiasedInterruptTime");
    g_unbiasedTimeLooked = true;
  }
  ULONGLONG units = 0;
  if (g_unbiasedTime != nullptr && g_unbiasedTime(&units)) return units / kHundredNsPerMs;
  return GetTickCount64();
}

std::uint64_t LocalMilliseconds() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME asFileTime;
  if (!SystemTimeToFileTime(&local, &asFileTime)) return 0;
  ULARGE_INTEGER units;
  units.LowPart = asFileTime.dwLowDateTime;
  units.HighPart = asFileTime.dwHighDateTime;
  return units.QuadPart / kHundredNsPerMs;
}

}  // namespace

ClockNow ReadClockNow() { return ClockNow{LocalMilliseconds(), UnbiasedMilliseconds()}; }
