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
  return SystemTimeToFileTime(&local, &asFileTime) ? Milliseconds(asFileTime) : 0;
}

}  // namespace

std::int32_t LocalOffsetMinutes(const FILETIME& utc) {
  FILETIME local;
  if (!FileTimeToLocalFileTime(&utc, &local)) return 0;
  // The two readings are one instant, so the difference is the bias, whole minutes.
  const std::int64_t difference = static_cast<std::int64_t>(Milliseconds(local) - Milliseconds(utc));
  return static_cast<std::int32_t>(difference / 60000);
}

ClockNow ReadClockNow() { return ClockNow{LocalMilliseconds(), UnbiasedMilliseconds()}; }

std::int32_t CurrentOffsetMinutes() {
  FILETIME utc;
  GetSystemTimeAsFileTime(&utc);
  return LocalOffsetMinutes(utc);
}
