/*
 * Turns one session-key line into findings that tell how the program reads it.
 * ReportSessionKeyLine finds the key's slot, cuts out the value behind the colon and hands both to
 * ReportValue, which chooses the reading by key and passes the two supervision keys on to
 * ReportSupervisionValue. Findings on the value come first, then those on the colon or the name,
 * then the one naming a different deciding line. Whether the session has an end is taken from
 * keys.settings, not from the line itself.
 */
#include "vtlcheck/session_key_report.h"

#include <cstring>
#include <string>

#include "script/session_keys.h"
#include "script/supervision_keys.h"
#include "script/text.h"
#include "vtlcheck/quote.h"
#include "vtlcheck/supervision_key_report.h"
#include "vtlcheck/value_report.h"

namespace {

// The order is the slot numbering: SessionKeySlot returns an index into this array, and
// sessionDecidingLine is read with the same index. ReportValue compares these pointers, not their
// text.
const char* const kSessionKeys[] = {kKeyWarning, kKeyExtend, kKeyEndClock, kKeyCountMode, kKeyPassword, kKeyResume};
static_assert(sizeof kSessionKeys / sizeof kSessionKeys[0] == kSessionKeyCount);

// A limit of 0 and kNoEndClock both stand for "not set"; either kind of end is enough.
bool HasEnd(const Settings& settings) {
  return settings.timeLimit != 0 || settings.session.endClock != kNoEndClock;
}

constexpr int kPiecesLooked = 64;  // lead times beyond the program's are only counted

// Each lead time as written: a full-width comma joins two into one, words are not read. A
// piece read as 0 is counted by the warning about unreadable lead times instead.
void ReportLeadTimeTexts(int number, const char* value, Report* report) {
  // Two bytes of each literal are compared with the value, so they must be compiled as Shift-JIS.
  static const char* const kFullWidthCommas[] = {"、", "，"};
  for (const char* p = value;;) {
    // A plain byte search is enough here: a Shift-JIS trail byte is 0x40 or higher, so "," (0x2C)
    // is never half of a character.
    const char* end = std::strchr(p, ',');
    std::string piece(p, end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p));
    const std::uint32_t seconds = static_cast<std::uint32_t>(ParseValue(piece.c_str()));
    const char* comma = nullptr;
    for (const char* c = piece.c_str(); *c != '\0' && comma == nullptr; ++c) {
      if (!IsSjisLeadByte(static_cast<unsigned char>(*c)) || c[1] == '\0') continue;
      for (const char* fullWidth : kFullWidthCommas) {
        if (c[0] == fullWidth[0] && c[1] == fullWidth[1]) comma = fullWidth;
      }
      // Steps over the trail byte, which may itself look like a lead byte and would then pair with
      // the next character.
      ++c;
    }
    if (comma != nullptr) {
      AddFinding(report, number, FindingId::kWarningComma,
                 {Quoted(comma), Quoted(piece.c_str()), ElapsedText(seconds)});
    } else if (seconds != 0) {
      ReportDurationText(number, piece.c_str(), seconds, report);
    }
    if (end == nullptr) return;
    p = end + 1;
  }
}

void ReportWarning(const ScriptKeys& keys, int number, const std::string& shown, const char* value,
                   Report* report) {
  std::uint32_t leads[kPiecesLooked];
  int nonzero = 0;
  const int pieces = ParseLeadTimes(value, leads, kPiecesLooked, &nonzero);
  // Only leads below kept are read, so kMaxLeadTimes must not exceed kPiecesLooked.
  const int kept = nonzero < kMaxLeadTimes ? nonzero : kMaxLeadTimes;
  std::string list;
  for (int i = 0; i < kept; ++i) {
    if (i > 0) list += "、";
    list += ElapsedText(leads[i]) + "（" + NumberText(leads[i]) + "秒）";
  }
  if (kept == 0) {
    AddFinding(report, number, FindingId::kWarningNone, {shown});
  } else {
    AddFinding(report, number, FindingId::kWarning, {shown, list});
  }
  // The difference is the pieces read as 0: 3 pieces with 2 nonzero report 1. An empty value
  // already has kWarningNone.
  if (pieces > nonzero && value[0] != '\0') AddFinding(report, number, FindingId::kWarningValue, {NumberText(pieces - nonzero)});
  if (nonzero > kMaxLeadTimes) {
    AddFinding(report, number, FindingId::kWarningCount, {NumberText(kMaxLeadTimes), NumberText(kMaxLeadTimes + 1)});
  }
  ReportLeadTimeTexts(number, value, report);
  const Settings& settings = keys.settings;
  if (kept > 0 && !HasEnd(settings)) AddFinding(report, number, FindingId::kWarningNoEnd);
  const std::uint32_t limit = settings.timeLimit;
  // A clock-time end only comes earlier than the limit.
  for (int i = 0; i < kept && limit != 0; ++i) {
    // A lead time equal to the limit is reported too: with a limit of 600 seconds, 600 is and 599
    // is not.
    if (leads[i] >= limit) {
      AddFinding(report, number, FindingId::kWarningBeyondLimit, {ElapsedText(leads[i]), ElapsedText(limit)});
    }
  }
}

// key must be a pointer from kSessionKeys; one that matches no branch is handled as the count
// mode. A null value, from a line without a second colon, is reported like an empty one.
void ReportValue(const ScriptKeys& keys, int number, const char* key, const char* value, Report* report) {
  const std::string shown = Quoted(value != nullptr ? value : "");
  const char* text = value != nullptr ? value : "";
  if (key == kKeyPassword || key == kKeyResume) {
    ReportSupervisionValue(keys, number, key, text, report);
  } else if (key == kKeyWarning) {
    ReportWarning(keys, number, shown, text, report);
  } else if (key == kKeyExtend) {
    const std::uint32_t step = ExtendStepOf(text);
    AddDurationFinding(report, number, FindingId::kExtendNone, FindingId::kExtend, shown, step);
    ReportDurationText(number, text, step, report);
    if (step != 0 && !HasEnd(keys.settings)) {
      AddFinding(report, number, FindingId::kExtendNoEnd);
    }
  } else if (key == kKeyEndClock) {
    const std::int32_t at = ParseClockTime(text);
    if (at == kNoEndClock) {
      AddFinding(report, number, FindingId::kEndClockValue, {shown});
    } else {
      // at is in seconds since midnight: 80130 gives 22, then 930 / 60 = 15, then 30, shown as
      // 22:15:30.
      AddFinding(report, number, FindingId::kEndClock,
                 {shown, Formatted("%d:%02d:%02d", at / 3600, at % 3600 / 60, at % 60)});
    }
  } else {
    const bool clock = IsClockCountValue(text);
    AddFinding(report, number, clock ? FindingId::kCountModeClock : FindingId::kCountModeTicks, {shown});
    // Whatever is not a clock value counts in ticks, but only a text that is present is reported
    // as unusable.
    if (!clock && text[0] != '\0') AddFinding(report, number, FindingId::kCountModeValue, {shown});
  }
}

}  // namespace

int SessionKeySlot(const char* line) {
  for (int slot = 0; slot < kSessionKeyCount; ++slot) {
    // Only four bytes behind the opening colon are compared, so a longer name that starts with a
    // key still matches.
    if (std::strncmp(line + 1, kSessionKeys[slot], 4) == 0) return slot;
  }
  return -1;
}

bool ReportSessionKeyLine(const ScriptKeys& keys, int number, const char* line, Report* report) {
  const int slot = SessionKeySlot(line);
  if (slot < 0) return false;
  const char* key = kSessionKeys[slot];
  // The search starts behind the first byte, or it would find the colon that opens the line.
  const char* colon = std::strchr(line + 1, ':');
  const char* value = colon != nullptr ? colon + 1 : nullptr;
  ReportValue(keys, number, key, value, report);
  if (value == nullptr) {
    AddFinding(report, number, FindingId::kMissingColon);
  } else {
    ReportValueInName(number, line, value, key == kKeyExtend, report);
  }
  const int deciding = keys.sessionDecidingLine[slot];
  // An overridden line still gets the findings on its own value before this one.
  if (deciding != number) {
    AddFinding(report, number, FindingId::kKeyOverridden, {NumberText(deciding)});
  }
  return true;
}
