#include "vtlcheck/key_report.h"

#include <cstring>
#include <string>

#include "runner/window_spec.h"
#include "script/session_log.h"
#include "script/settings.h"
#include "script/paths.h"
#include "script/text.h"
#include "vtlcheck/quote.h"
#include "vtlcheck/session_key_report.h"
#include "vtlcheck/value_report.h"

namespace {

int Slot(ScriptKey key) { return static_cast<int>(key); }

// A key line's own value, read by the program's settings walk over a text holding only that
// line (behind an empty header line), so that no rule of the walk is restated here.
struct OneKeyLine {
  Settings settings;
  char monitorSpec[kPathSize];  // the window spec as the tick reads it, "" when none
};

OneKeyLine ReadOneKeyLine(const LineIndex& index, int number) {
  const char* start = index.starts[number - 1];
  int length = LineLength(index, number);
  std::string alone = "\n" + std::string(start, static_cast<std::size_t>(length));
  OneKeyLine one{};
  char lineBuffer[kPathSize];
  ReadScriptSettings(alone.c_str(), &one.settings, lineBuffer);
  if (one.settings.monitorSpec != nullptr) {
    const char* cursor = one.settings.monitorSpec;
    ReadScriptLine(&cursor, one.monitorSpec, sizeof one.monitorSpec);
  }
  return one;
}

// The value text after the second colon, for showing it; null when there is no second colon.
const char* ValueText(const char* line) {
  const char* colon = std::strchr(line + 1, ':');
  return colon != nullptr ? colon + 1 : nullptr;
}


bool IsPlainAvoidValue(const char* value) {
  if (value[0] == '\0') return true;
  if (value[1] == '\0' && (value[0] == '0' || value[0] == '1')) return true;
  return (value[0] | 0x20) == 'o' && (value[1] | 0x20) == 'n' && value[2] == '\0';
}

const char* SectionName(ScriptKey key) { return key == ScriptKey::kStart ? "起動" : "終了"; }

// True when it reports that the lines after the empty line are not run. A key line after the
// one that opens the section opens nothing itself and leaves that section in force.
bool ReportSectionKey(const ScriptKeys& keys, const LineIndex& index, int number, ScriptKey key,
                      Report* report) {
  const char* section = key == ScriptKey::kStart ? keys.settings.startSection : keys.settings.quitSection;
  const char* name = SectionName(key);
  const int sectionLine = LineNumberAt(index, section);
  if (section != nullptr && keys.decidingLine[Slot(key)] == number) {
    AddFinding(report, number, key == ScriptKey::kStart ? FindingId::kStartSection : FindingId::kQuitSection,
               {NumberText(sectionLine)});
    return false;
  }
  const std::string kept = section != nullptr ? Formatted("（%d行目からの%sセクションが残ります）", sectionLine, name) : "";
  int next = number + 1;
  int length = LineLength(index, next);
  if (length < 0) {
    AddFinding(report, number, FindingId::kSectionNoNextLine, {name}).text += kept;
  } else if (length > 0) {
    unsigned char first = static_cast<unsigned char>(index.starts[next - 1][0]);
    AddFinding(report, number, FindingId::kSectionControlByte, {NumberText(next), Formatted("%02X", first), name})
        .text += kept;
  } else {
    int filled = FirstFilledLineAfter(index, next);
    if (filled != 0 && index.starts[filled - 1][0] != ':') {
      AddFinding(report, number, FindingId::kSectionEmptyLineSkips, {name, NumberText(filled)}).text += kept;
      return true;
    }
    AddFinding(report, number, FindingId::kSectionEmptyLine, {name}).text += kept;
  }
  return false;
}

void ReportMonitorValue(const OneKeyLine& one, int number, Report* report) {
  char spec[kPathSize];
  std::memcpy(spec, one.monitorSpec, sizeof spec);
  WindowSpecParts parts = ParseWindowSpec(spec);
  std::string className = parts.className != nullptr ? "クラス" + Quoted(parts.className) : "全てのクラス";
  std::string title = parts.title != nullptr ? "タイトルが" + Quoted(parts.title) + "と全く同じ"
                                             : "タイトルは問わない";
  AddFinding(report, number, FindingId::kMonitor, {className, title});
  if (parts.className != nullptr && parts.className[0] == '\0') AddFinding(report, number, FindingId::kEmptySpec);
  if (parts.className == nullptr && parts.title == nullptr) AddFinding(report, number, FindingId::kMonitorAny);
  ReportClassBlanks(number, parts, report);
  ReportTitleText(number, parts, true, report);
  if (parts.title != nullptr && parts.title[0] == '-') AddFinding(report, number, FindingId::kMonitorDash);
}

// What each key's value reads as, and what in it would hurt. value: the text after the
// second colon ("" when there is none); shown: the same in 「」.
struct KeyValue {
  const OneKeyLine& one;
  int number;
  const char* value;
  const std::string& shown;
};

void ReportPosition(const KeyValue& v, Report* report) {
  AddFinding(report, v.number, FindingId::kPosition,
             {v.shown, NumberText(v.one.settings.position.x), NumberText(v.one.settings.position.y)});
  ReportPositionText(v.number, v.value, v.one.settings.position, report);
}

void ReportInterval(const KeyValue& v, Report* report) {
  AddDurationFinding(report, v.number, FindingId::kReportNone, FindingId::kReport, v.shown,
                     v.one.settings.reportInterval);
  ReportDurationText(v.number, v.value, v.one.settings.reportInterval, report);
}

void ReportLimit(const KeyValue& v, Report* report) {
  std::uint32_t limit = v.one.settings.timeLimit;
  AddDurationFinding(report, v.number, FindingId::kLimitNone, FindingId::kLimit, v.shown, limit);
  ReportDurationText(v.number, v.value, limit, report);
  if (limit > 0 && limit < 60) {
    AddFinding(report, v.number, FindingId::kLimitShort, {NumberText(limit)});
  }
}

void ReportAvoid(const KeyValue& v, Report* report) {
  bool on = AvoidanceOn(v.one.settings);
  const char* state = on ? "オン" : "オフ";
  AddFinding(report, v.number, FindingId::kAvoid, {v.shown, state});
  if (!IsPlainAvoidValue(v.value)) AddFinding(report, v.number, FindingId::kAvoidValue, {v.shown, state});
}

void ReportMonitor(const KeyValue& v, Report* report) {
  if (v.one.monitorSpec[0] != '\0') ReportMonitorValue(v.one, v.number, report);
}

// Where the session log goes; quotes around the value would be part of the file's name.
void ReportLog(const KeyValue& v, Report* report) {
  if (v.value[0] == '\0') {
    AddFinding(report, v.number, FindingId::kLogBeside);
  } else if (IsAbsolutePath(v.value)) {
    AddFinding(report, v.number, FindingId::kLogAbsolute, {Quoted(v.value)});
  } else {
    AddFinding(report, v.number, FindingId::kLogRelative, {Quoted(v.value)});
  }
  if (std::strchr(v.value, '%') != nullptr) AddFinding(report, v.number, FindingId::kLogVariables);
  if (std::strchr(v.value, '"') != nullptr) AddFinding(report, v.number, FindingId::kLogQuoted);
}

void ReportNoValue(const KeyValue&, Report*) {}

// One row per key: its name's four bytes after the colon, and the report of its value. A new
// key is one more row (and its ScriptKey).
struct KeyRule {
  ScriptKey key;
  const char* bytes;
  void (*reportValue)(const KeyValue& value, Report* report);
  bool takesValue;  // false: a missing second colon does no harm, and a value is ignored
  bool duration;    // the value is a duration in seconds
};

const KeyRule kKeyRules[] = {
    {ScriptKey::kPosition, kKeyPosition, ReportPosition, true, false},
    {ScriptKey::kReport, kKeyReport, ReportInterval, true, true},
    {ScriptKey::kLimit, kKeyLimit, ReportLimit, true, true},
    {ScriptKey::kAvoid, kKeyAvoid, ReportAvoid, true, false},
    {ScriptKey::kMonitor, kKeyMonitor, ReportMonitor, true, false},
    {ScriptKey::kStart, kKeyStart, ReportNoValue, false, false},
    {ScriptKey::kQuit, kKeyQuit, ReportNoValue, false, false},
    {ScriptKey::kLog, kKeyLog, ReportLog, true, false},
};

const KeyRule* RuleOf(ScriptKey key) {
  for (const KeyRule& rule : kKeyRules) {
    if (rule.key == key) return &rule;
  }
  return nullptr;
}

// The same two bytes at offset in both texts (one double-byte character).
bool SameCharacter(const char* a, const char* b) { return a[0] == b[0] && a[0] != '\0' && a[1] == b[1]; }

// The text a start or quit key line holds after its key: never run, though its author may
// have meant it to be.
void ReportSectionKeyValue(int number, const char* line, const char* value, ScriptKey key, Report* report) {
  const char* ignored = value != nullptr ? value : line + 5;
  if (ignored[std::strspn(ignored, " \t\r")] == '\0') return;
  const char* name = SectionName(key);
  AddFinding(report, number, FindingId::kSectionKeyValue,
             {"「:" + std::string(name) + ":」", Quoted(ignored), name});
}

void ReportValue(const LineIndex& index, int number, const char* line, ScriptKey key, Report* report) {
  const KeyRule* rule = RuleOf(key);
  if (rule == nullptr) return;
  OneKeyLine one = ReadOneKeyLine(index, number);
  const char* value = ValueText(line);
  std::string shown = Quoted(value != nullptr ? value : "");
  rule->reportValue(KeyValue{one, number, value != nullptr ? value : "", shown}, report);
  if (!rule->takesValue) {
    ReportSectionKeyValue(number, line, value, key, report);
  } else if (value == nullptr) {
    AddFinding(report, number, FindingId::kMissingColon);
  } else {
    ReportValueInName(number, line, value, rule->duration, report);
  }
}

}  // namespace

void ReportValueInName(int number, const char* line, const char* value, bool duration, Report* report) {
  const char* nameEnd = value - 1;  // the second colon
  const char* meant = line + 5;
  while (meant < nameEnd && *meant != ' ' && *meant != '\t' && !IsAsciiDigit(static_cast<unsigned char>(*meant))) {
    meant += IsSjisLeadByte(static_cast<unsigned char>(*meant)) ? 2 : 1;
  }
  const char* start = meant + std::strspn(meant, " \t");
  // Blanks alone before the colon (":時限 :10") leave the value where its author put it.
  if (start >= nameEnd) return;
  std::string name(line, static_cast<std::size_t>(meant - line));
  std::string likely = name + ":" + std::string(start, static_cast<std::size_t>(nameEnd - start)) + ":" + value;
  if (duration) {
    AddFinding(report, number, FindingId::kKeyNameValueDuration,
               {Quoted(value), NumberText(static_cast<std::uint32_t>(ParseValue(value))), Quoted(likely.c_str())});
  } else {
    AddFinding(report, number, FindingId::kKeyNameValue, {Quoted(value), Quoted(likely.c_str())});
  }
}

ScriptKey KeyOfLine(const char* line) {
  // The key bytes stop at the line's end; a NUL never equals a byte of a key name.
  for (const KeyRule& rule : kKeyRules) {
    int i = 0;
    while (i < 4 && line[1 + i] == rule.bytes[i]) ++i;
    if (i == 4) return rule.key;
  }
  return ScriptKey::kUnknown;
}

const char* LikelyKeyName(const char* name) {
  for (const KeyRule& rule : kKeyRules) {
    if (SameCharacter(name, rule.bytes) || (name[0] != '\0' && name[1] != '\0' && SameCharacter(name + 2, rule.bytes + 2))) {
      return rule.bytes;
    }
  }
  return nullptr;
}

ScriptKeys ReadScriptKeys(const char* text, const LineIndex& index) {
  ScriptKeys keys{};
  char lineBuffer[kPathSize];
  ReadScriptSettings(text, &keys.settings, lineBuffer);
  for (int n = 2; n <= static_cast<int>(index.starts.size()); ++n) {
    if (index.starts[n - 1][0] != ':') continue;
    char line[kPathSize];
    const char* cursor = index.starts[n - 1];
    ReadScriptLine(&cursor, line, sizeof line);
    // The last line with each key is the one the program keeps.
    keys.decidingLine[Slot(KeyOfLine(line))] = n;
    const int session = SessionKeySlot(line);
    if (session >= 0) keys.sessionDecidingLine[session] = n;
  }
  // An empty monitor value leaves the earlier one in force, and so does a start or quit line
  // that opens no section: the line that decides a section is the one before it.
  keys.decidingLine[Slot(ScriptKey::kMonitor)] = LineNumberAt(index, keys.settings.monitorSpec);
  for (ScriptKey key : {ScriptKey::kStart, ScriptKey::kQuit}) {
    const char* section = key == ScriptKey::kStart ? keys.settings.startSection : keys.settings.quitSection;
    if (section != nullptr) keys.decidingLine[Slot(key)] = LineNumberAt(index, section) - 1;
  }
  return keys;
}

bool ReportKeyLine(const ScriptKeys& keys, const LineIndex& index, int number, const char* line,
                   Report* report) {
  ScriptKey key = KeyOfLine(line);
  if (key == ScriptKey::kUnknown && ReportSessionKeyLine(keys, number, line, report)) return false;
  if (key == ScriptKey::kUnknown) {
    const char* likely = LikelyKeyName(line + 1);
    if (likely != nullptr) {
      AddFinding(report, number, FindingId::kUnknownKeyGuess, {Quoted(line), std::string(likely, 4)});
    } else {
      AddFinding(report, number, FindingId::kUnknownKey, {Quoted(line)});
    }
    return false;
  }
  int deciding = keys.decidingLine[Slot(key)];
  if (key == ScriptKey::kMonitor && ReadOneKeyLine(index, number).monitorSpec[0] == '\0') {
    if (deciding != 0 && deciding < number) {
      AddFinding(report, number, FindingId::kMonitorEmptyKept, {NumberText(deciding)});
    } else {
      AddFinding(report, number, FindingId::kMonitorEmpty);
    }
    return false;
  }
  ReportValue(index, number, line, key, report);
  if ((key == ScriptKey::kStart || key == ScriptKey::kQuit) && deciding <= number) {
    return ReportSectionKey(keys, index, number, key, report);
  }
  if (deciding != number) AddFinding(report, number, FindingId::kKeyOverridden, {NumberText(deciding)});
  return false;
}

void ReportMissingSectionKeys(const ScriptKeys& keys, Report* report) {
  for (ScriptKey key : {ScriptKey::kStart, ScriptKey::kQuit}) {
    if (keys.decidingLine[Slot(key)] == 0) {
      AddFinding(report, 0, key == ScriptKey::kStart ? FindingId::kNoStartSection : FindingId::kNoQuitSection);
    }
  }
}

std::string ElapsedText(std::uint32_t seconds) {
  char hms[32];
  FormatElapsed(hms, sizeof hms, seconds);
  const char* shown = hms;
  while (*shown == ' ') ++shown;
  return shown;
}

void AddDurationFinding(Report* report, int number, FindingId none, FindingId some, const std::string& shown,
                        std::uint32_t seconds) {
  if (seconds == 0) {
    AddFinding(report, number, none, {shown});
  } else {
    AddFinding(report, number, some, {shown, ElapsedText(seconds), NumberText(seconds)});
  }
}
