/*
 * Turns the text values of four script keys into the numbers of a SessionKeys. ReadSessionKey
 * matches the key and hands the value to that key's parser, whose result goes only into that key's
 * own fields. Keys may therefore come in any order, and a repeated one replaces the earlier
 * reading. A key that never appears leaves its fields as they were, so the struct has to be filled
 * beforehand, as NoSessionKeys does.
 */
#include "script/session_keys.h"

#include <cstring>

#include "script/text.h"

const char kKeyWarning[] = "予告";
const char kKeyExtend[] = "延長";
const char kKeyEndClock[] = "定刻";
const char kKeyCountMode[] = "計時";

namespace {

constexpr char kClockCount[] = "時計";
constexpr std::size_t kPieceSize = 64;  // one lead time of a warning value

// Reads one to two digits into *value; false when there is no digit.
bool ReadField(const char** cursor, std::int32_t* value) {
  const char* p = *cursor;
  if (!IsAsciiDigit(static_cast<unsigned char>(*p))) return false;
  std::int32_t v = *p++ - '0';
  // A third digit stays unread: "123:00" gives 12, then fails the caller's test for a colon.
  if (IsAsciiDigit(static_cast<unsigned char>(*p))) v = v * 10 + (*p++ - '0');
  *value = v;
  *cursor = p;
  return true;
}

const char* SkipSpaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

}  // namespace

SessionKeys NoSessionKeys() {
  SessionKeys keys{};
  // Zero would be a valid end at midnight, so having no end needs a value of its own.
  keys.endClock = kNoEndClock;
  keys.countMode = kCountTicks;
  return keys;
}

std::int32_t ParseClockTime(const char* text) {
  const char* p = SkipSpaces(text);
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  if (!ReadField(&p, &hours) || *p++ != ':') return kNoEndClock;
  const char* minutesStart = p;
  // Minutes need both digits: "9:5" moves p by only one and is refused.
  if (!ReadField(&p, &minutes) || p - minutesStart != 2) return kNoEndClock;
  if (*p == ':') {
    const char* secondsStart = ++p;
    if (!ReadField(&p, &seconds) || p - secondsStart != 2) return kNoEndClock;
  }
  if (*SkipSpaces(p) != '\0' || hours > 23 || minutes > 59 || seconds > 59) return kNoEndClock;
  // "9:30" gives (9 * 60 + 30) * 60 = 34200; the largest result is 86399.
  return (hours * 60 + minutes) * 60 + seconds;
}

int ParseLeadTimes(const char* text, std::uint32_t* out, int capacity, int* stored) {
  int pieces = 0;
  *stored = 0;
  const char* p = text;
  for (;;) {
    const char* end = std::strchr(p, ',');
    std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
    char piece[kPieceSize];
    // A piece of 64 bytes or more is cut to 63, leaving room for the NUL.
    std::size_t kept = length < kPieceSize ? length : kPieceSize - 1;
    std::memcpy(piece, p, kept);
    piece[kept] = '\0';
    ++pieces;
    std::uint32_t seconds = static_cast<std::uint32_t>(ParseValue(piece));
    // Pieces that read as zero or exceed capacity are dropped here but still counted in the return
    // value.
    if (seconds != 0 && *stored < capacity) out[(*stored)++] = seconds;
    if (end == nullptr) return pieces;
    p = end + 1;
  }
}

std::uint32_t ExtendStepOf(const char* value) {
  const std::int32_t step = ParseValue(value);
  return step > 0 ? static_cast<std::uint32_t>(step) : 0;
}

bool IsClockCountValue(const char* value) {
  // The length leaves out the NUL, so any text after the prefix is ignored.
  return std::strncmp(value, kClockCount, sizeof kClockCount - 1) == 0;
}

bool ReadSessionKey(const char* key, const char* value, SessionKeys* keys) {
  if (SameKey(key, kKeyWarning)) {
    ParseLeadTimes(value, keys->leadTimes, kMaxLeadTimes, &keys->leadCount);
  } else if (SameKey(key, kKeyExtend)) {
    keys->extendStep = ExtendStepOf(value);
  } else if (SameKey(key, kKeyEndClock)) {
    keys->endClock = ParseClockTime(value);
  } else if (SameKey(key, kKeyCountMode)) {
    keys->countMode = IsClockCountValue(value) ? kCountClock : kCountTicks;
  } else {
    return false;
  }
  return true;
}
