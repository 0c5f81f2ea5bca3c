// The clock readings of the session keys from the system.
#pragma once
#include "script/app_state.h"

// GetLocalTime as milliseconds since 1601, and QueryUnbiasedInterruptTime in milliseconds
// (GetTickCount64 where the system lacks that call).
ClockNow ReadClockNow();
