// The optional session keys: warnings before the end, the extension step, an end at a clock
// time and the way the count is kept. A script without them reads as all zero.
#pragma once
#include <cstdint>

extern const char kKeyWarning[];   // 予告
extern const char kKeyExtend[];    // 延長
extern const char kKeyEndClock[];  // 定刻
extern const char kKeyCountMode[]; // 計時

constexpr int kMaxLeadTimes = 8;
constexpr std::int32_t kNoEndClock = -1;

// countMode values.
constexpr std::int32_t kCountTicks = 0;  // one more per delivered tick
constexpr std::int32_t kCountClock = 1;  // follows a clock that stops while the machine sleeps

struct SessionKeys {
  std::uint32_t leadTimes[kMaxLeadTimes];  // seconds before the end, as written; 0 never used
  std::int32_t leadCount;
  std::uint32_t extendStep;                // seconds added by the time-limit entry, 0 = none
  std::int32_t endClock;                   // seconds after midnight, or kNoEndClock
  std::int32_t countMode;                  // kCountTicks or kCountClock
};

// What no session key gives.
SessionKeys NoSessionKeys();

// Reads one key line's value when key (its four bytes) names a session key; false otherwise.
bool ReadSessionKey(const char* key, const char* value, SessionKeys* keys);

// "H:MM" or "H:MM:SS" with hours 0-23, spaces around it allowed: seconds after midnight, or
// kNoEndClock for anything else.
std::int32_t ParseClockTime(const char* text);

// The comma-separated durations of a warning value, each read like a time limit. Returns how
// many pieces the value has; at most `capacity` nonzero ones are stored, *stored says how many.
int ParseLeadTimes(const char* text, std::uint32_t* out, int capacity, int* stored);

// The extension step a value gives: a duration read like a time limit. A step that is not
// positive extends nothing (0): a negative one would otherwise lift the limit altogether.
std::uint32_t ExtendStepOf(const char* value);

// The value names the clock-following count (its first bytes are 時計).
bool IsClockCountValue(const char* value);
