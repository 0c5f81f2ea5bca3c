/*
 * Parses the password and resume lines of a script into SupervisionKeys. ReadSupervisionKey
 * reports whether it knew the key, not whether the value was usable.
 */
#include "script/supervision_keys.h"

#include <cstring>

#include "script/paths.h"
#include "script/text.h"

const char kKeyPassword[] = "暗証";
const char kKeyResume[] = "継続";

namespace {

constexpr char kDaily[] = "日";

// Spaces around a value are the writer's, not part of a hash line.
void CopyTrimmed(char* out, std::size_t capacity, const char* value) {
  while (*value == ' ') ++value;
  std::size_t kept = CopyBounded(out, capacity, value);
  while (kept > 0 && out[kept - 1] == ' ') out[--kept] = '\0';
}

}  // namespace

// Value-initialising zeroes the fields, which gives an empty password and kResumeNone.
SupervisionKeys NoSupervisionKeys() { return SupervisionKeys{}; }

bool IsDailyResumeValue(const char* value) {
  while (*value == ' ') ++value;
  return std::strncmp(value, kDaily, sizeof kDaily - 1) == 0;
}

bool ReadSupervisionKey(const char* key, const char* value, SupervisionKeys* keys) {
  if (SameKey(key, kKeyPassword)) {
    CopyTrimmed(keys->password, sizeof keys->password, value);
  } else if (SameKey(key, kKeyResume)) {
    if (IsDailyResumeValue(value)) {
      keys->resumeMode = kResumeDaily;
      keys->resumeGap = 0;
    } else {
      keys->resumeGap = static_cast<std::uint32_t>(ParseValue(value));
      // A value of 1:30 gives a gap of 90 seconds; 0 or an empty value leaves resuming off.
      keys->resumeMode = keys->resumeGap != 0 ? kResumeGap : kResumeNone;
    }
  } else {
    return false;
  }
  return true;
}
