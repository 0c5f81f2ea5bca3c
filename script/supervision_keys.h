// The optional keys of a supervised session: a password that guards the entries which end,
// lengthen or change the session, and a count that survives a restart. A script without them
// reads as none.
#pragma once
#include <cstddef>
#include <cstdint>

extern const char kKeyPassword[];  // 暗証
extern const char kKeyResume[];    // 継続

// The longest password value kept; a longer one cannot be a hash line and is cut.
constexpr std::size_t kPasswordValueSize = 160;

// resumeMode values.
constexpr std::int32_t kResumeNone = 0;   // every start counts from zero
constexpr std::int32_t kResumeGap = 1;    // a start within resumeGap seconds of the last state continues
constexpr std::int32_t kResumeDaily = 2;  // a start on the same local day continues

struct SupervisionKeys {
  char password[kPasswordValueSize];  // the hash line of :暗証:, empty when the script has none
  std::int32_t resumeMode;
  std::uint32_t resumeGap;            // seconds, with kResumeGap
};

SupervisionKeys NoSupervisionKeys();

// Reads one key line's value when key (its four bytes) names a supervision key; false otherwise.
bool ReadSupervisionKey(const char* key, const char* value, SupervisionKeys* keys);

// The value of :継続: names the daily allowance (its first bytes are 日).
bool IsDailyResumeValue(const char* value);
