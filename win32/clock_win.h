// The clock readings of the session keys from the system.
#pragma once
#include <windows.h>

#include "script/app_state.h"

// GetLocalTime as milliseconds since 1601, and QueryUnbiasedInterruptTime in milliseconds
// (GetTickCount64 where the system lacks that call).
ClockNow ReadClockNow();

// A FILETIME in milliseconds since 1601.
inline std::uint64_t Milliseconds(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 10000;
}

// The local clock's distance from UTC at utc, and now, in minutes: a new time zone moves it,
// a clock set does not.
std::int32_t LocalOffsetMinutes(const FILETIME& utc);
std::int32_t CurrentOffsetMinutes();
