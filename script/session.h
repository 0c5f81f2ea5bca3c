// The session keys over time: where the end is, which warnings are due, how the end is
// extended and how the clock-following count advances. Clock readings are passed in, so the
// decisions run the same on the simulated desktop with a clock that jumps.
#pragma once
#include <cstdint>

#include "script/app_state.h"

constexpr std::uint64_t kMsPerDay = 86400000;

// The settings ask for clock readings (a clock-time end, warnings or the clock count).
bool SessionNeedsClock(const Settings& settings);

// After an apply: the clock-time end from now, the lead times that are already passed taken
// as warned, the clock count continuing from the count it finds, and no extension taken.
void StartSession(AppState* app, ClockNow now);

// The lead times still ahead of the end are to be warned of, those already passed not.
void ArmWarnings(AppState* app, ClockNow now);

// Seconds to the program's end, the earlier of the time limit and the clock-time end, rounded
// up; false when neither is set.
bool SecondsLeft(const AppState& app, ClockNow now, std::uint32_t* left);

// The clock-time end has come.
bool EndClockReached(const AppState& app, ClockNow now);

// Called on each tick that runs the checks. Lead times that the end has moved away from again
// are pending once more; true when a pending one has been reached, with the seconds left in
// *left. Several reached at once give one warning.
bool WarningDue(AppState* app, ClockNow now, std::uint32_t* left);

// The time-limit entry's step: moves a nonzero time limit and the clock-time end by the
// extension, each from the later of its old end and now (an end the count or the clock has
// passed while the checks waited gives the whole step), and counts the extension. False
// (nothing changed) without an extension step or an end to move.
bool ExtendSession(AppState* app, ClockNow now);

// The seconds the time-limit entry shows: the time left with a clock-time end, else the limit.
std::uint32_t LimitEntrySeconds(const AppState& app, ClockNow now);

// One tick's step of elapsedSeconds: one more, or with the clock count the seconds the clock
// has run since the count was 0 (a count set from outside, the version entry's restart, is
// taken as the new base, so that tick shows one more).
void AdvanceCount(AppState* app, ClockNow now);

// The system clock or time zone was changed: a clock-time end still ahead moves to the next
// time the new clock reads its time of day (an extension kept); one the change carried the
// clock past stays passed, so the next check ends the session. With a password, a new time
// zone (offsetMinutes, the local clock's distance from UTC now, no longer the session's) first
// moves the end with the local clock, so that it comes at the same moment.
void ClockChanged(AppState* app, ClockNow now, std::int32_t offsetMinutes);

// The machine woke from sleep. True when the clock-time end passed while it slept; its
// warnings are then dropped, so that none comes after the fact. A warning of an end still
// ahead stays due.
bool ResumeSession(AppState* app, ClockNow now);
