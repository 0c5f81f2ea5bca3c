// The session keys' values, any bytes: clock times, warning lists and the count mode read as
// a script's key line gives them.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "script/session_keys.h"
#include "script/text.h"

namespace {

// Compares whole objects, so lead time slots beyond leadCount count too, and a stray write there
// shows up as a difference.
bool SameKeys(const SessionKeys& a, const SessionKeys& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// "H:MM:SS" of seconds after midnight.
std::string ClockText(std::int32_t seconds) {
  // 3725 seconds give 1, 2 and 5, written "1:02:05": the hour is not padded, the other two parts
  // have two digits.
  const int parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
  std::string text = std::to_string(parts[0]);
  for (int i = 1; i < 3; ++i) text += std::string(":") + static_cast<char>('0' + parts[i] / 10) + static_cast<char>('0' + parts[i] % 10);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value = TakeText(&data, &size);
  const char* text = value.c_str();

  const std::int32_t clock = ParseClockTime(text);
  FUZZ_CHECK(clock == kNoEndClock || (clock >= 0 && clock < 86400));
  // The round trip starts from the parsed number, not from the input, so the input may be spelled
  // differently from ClockText.
  if (clock != kNoEndClock) FUZZ_CHECK(ParseClockTime(ClockText(clock).c_str()) == clock);

  std::uint32_t leads[kMaxLeadTimes + 1];
  std::memset(leads, 0x5A, sizeof leads);
  // Starts at -1 so that a call that never sets it fails the range check. It may end below pieces,
  // as zero values are not stored.
  int stored = -1;
  const int pieces = ParseLeadTimes(text, leads, kMaxLeadTimes, &stored);
  FUZZ_CHECK(pieces >= 1 && stored >= 0 && stored <= kMaxLeadTimes && stored <= pieces);
  FUZZ_CHECK(leads[kMaxLeadTimes] == 0x5A5A5A5Au);  // nothing past the capacity
  for (int i = 0; i < stored; ++i) FUZZ_CHECK(leads[i] != 0);
  // Each piece alone reads as it does in the list.
  if (value.find(',') == std::string::npos && value.size() < 64) {
    // Without a comma the list is a single piece, so it must agree with ParseValue; a value of 0
    // stores nothing.
    const std::uint32_t alone = static_cast<std::uint32_t>(ParseValue(text));
    FUZZ_CHECK(stored == (alone != 0 ? 1 : 0) && (stored == 0 || leads[0] == alone));
  }

  // Only the first four bytes decide. For a shorter value, compare takes what is there and finds
  // it unequal.
  FUZZ_CHECK(IsClockCountValue(text) == (value.compare(0, 4, "\x8E\x9E\x8C\x76") == 0));

  const char* keys[] = {kKeyWarning, kKeyExtend, kKeyEndClock, kKeyCountMode};
  for (const char* key : keys) {
    SessionKeys read = NoSessionKeys();
    // True means the key was recognised, whatever the text holds. Each key starts from fresh keys,
    // so nothing set by the one before can hide a mistake.
    FUZZ_CHECK(ReadSessionKey(key, text, &read));
    FUZZ_CHECK(read.leadCount >= 0 && read.leadCount <= kMaxLeadTimes);
    for (int i = 0; i < read.leadCount; ++i) FUZZ_CHECK(read.leadTimes[i] != 0);
    FUZZ_CHECK(read.endClock == kNoEndClock || (read.endClock >= 0 && read.endClock < 86400));
    FUZZ_CHECK(read.countMode == kCountTicks || read.countMode == kCountClock);
    // A key sets its own field and no other.
    SessionKeys others = read;
    const SessionKeys none = NoSessionKeys();
    // Compares addresses, not text. Each branch checks the key's own field where there is a result
    // to compare, then resets it in the copy, which must then equal untouched keys.
    if (key == kKeyWarning) {
      FUZZ_CHECK(read.leadCount == stored && std::memcmp(read.leadTimes, leads, sizeof(std::uint32_t) * stored) == 0);
      std::memcpy(others.leadTimes, none.leadTimes, sizeof none.leadTimes);
      others.leadCount = 0;
    } else if (key == kKeyEndClock) {
      FUZZ_CHECK(read.endClock == clock);
      others.endClock = kNoEndClock;
    } else if (key == kKeyCountMode) {
      FUZZ_CHECK(read.countMode == (IsClockCountValue(text) ? kCountClock : kCountTicks));
      others.countMode = kCountTicks;
    } else {
      // Left for kKeyExtend, whose value is not compared with anything; only the other fields are
      // checked.
      others.extendStep = 0;
    }
    FUZZ_CHECK(SameKeys(others, none));
  }
  // Any other four bytes are no session key and change nothing.
  if (size >= 4) {
    const char other[5] = {static_cast<char>(data[0]), static_cast<char>(data[1]), static_cast<char>(data[2]),
                           static_cast<char>(data[3]), '\0'};
    // The input may happen to spell a real key, so the expected answer is worked out first instead
    // of assuming false.
    bool named = false;
    for (const char* key : keys) named = named || std::memcmp(other, key, 4) == 0;
    SessionKeys read = NoSessionKeys();
    FUZZ_CHECK(ReadSessionKey(other, text, &read) == named);
    if (!named) FUZZ_CHECK(SameKeys(read, NoSessionKeys()));
  }
  return 0;
}
