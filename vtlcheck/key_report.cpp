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

void ReportSectionKey(const ScriptKeys& keys, const LineIndex& index, int number, ScriptKey key,
                      Report* report) {
  const char* code = key == ScriptKey::kStart ? "start-section" : "quit-section";
  const char* section = key == ScriptKey::kStart ? keys.settings.startSection : keys.settings.quitSection;
  const char* name = SectionName(key);
  if (section != nullptr) {
    AddFinding(report, number, Severity::kNote, code,
               Formatted("%sセクションは%d行目から", name, LineNumberAt(index, section)));
    return;
  }
  int next = number + 1;
  int length = LineLength(index, next);
  if (length < 0) {
    AddFinding(report, number, Severity::kNote, "section-empty",
               Formatted("次の行が無いので%sセクションは有りません", name));
  } else if (length > 0) {
    unsigned char first = static_cast<unsigned char>(index.starts[next - 1][0]);
    AddFinding(report, number, Severity::kWarning, "section-missing",
               Formatted("次の行（%d行目）が制御文字 0x%02X で始まるので%sセクションは有りません",
                         next, first, name));
  } else {
    int filled = FirstFilledLineAfter(index, next);
    if (filled != 0 && index.starts[filled - 1][0] != ':') {
      AddFinding(report, number, Severity::kWarning, "section-missing",
                 Formatted("次の行が空行なので%sセクションは有りません（%d行目からの行は実行されません）",
                           name, filled));
    } else {
      AddFinding(report, number, Severity::kNote, "section-empty",
                 Formatted("次の行が空行なので%sセクションは有りません", name));
    }
  }
}

void ReportMonitorValue(const OneKeyLine& one, int number, Report* report) {
  char spec[kPathSize];
  std::memcpy(spec, one.monitorSpec, sizeof spec);
  WindowSpecParts parts = ParseWindowSpec(spec);
  std::string className = parts.className != nullptr ? "クラス" + Quoted(parts.className) : "全てのクラス";
  std::string title = parts.title != nullptr ? "タイトルが" + Quoted(parts.title) + "と全く同じ"
                                             : "タイトルは問わない";
  AddFinding(report, number, Severity::kNote, "monitor",
             Formatted("監視: %s、%s → このウィンドウが無くなると終わります", className.c_str(), title.c_str()));
  if (parts.className != nullptr && parts.className[0] == '\0') {
    AddFinding(report, number, Severity::kWarning, "empty-spec",
               "クラスが空なので合うウィンドウは有りません");
  }
  if (parts.className == nullptr && parts.title == nullptr) {
    AddFinding(report, number, Severity::kWarning, "monitor-any",
               "クラスもタイトルも無いので、どのウィンドウでも合い、監視では終わりません");
  }
  ReportClassBlanks(number, parts, report);
  if (parts.title != nullptr && parts.title[0] == '-') {
    AddFinding(report, number, Severity::kWarning, "monitor-dash",
               "監視のタイトルは完全一致で比べます。先頭の「-」も否定ではなくタイトルの文字です");
  }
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
  AddFinding(report, v.number, Severity::kNote, "position",
             Formatted("位置: 値%s → x=%d, y=%d", v.shown.c_str(), v.one.settings.position.x,
                       v.one.settings.position.y));
  ReportPositionText(v.number, v.value, v.one.settings.position, report);
}

void ReportInterval(const KeyValue& v, Report* report) {
  AddFinding(report, v.number, Severity::kNote, "report",
             Formatted("警告（報告の間隔）: 値%s → %s", v.shown.c_str(),
                       DurationText(v.one.settings.reportInterval, "報告しません", "毎に報告").c_str()));
  ReportDurationText(v.number, v.value, v.one.settings.reportInterval, report);
}

void ReportLimit(const KeyValue& v, Report* report) {
  std::uint32_t limit = v.one.settings.timeLimit;
  AddFinding(report, v.number, Severity::kNote, "limit",
             Formatted("時限: 値%s → %s", v.shown.c_str(), DurationText(limit, "時限無し", "後に終了").c_str()));
  ReportDurationText(v.number, v.value, limit, report);
  if (limit > 0 && limit < 60) {
    AddFinding(report, v.number, Severity::kWarning, "limit-short",
               Formatted("時限が%u秒です。1分に満たないので、始まってすぐに終わります（終了セクションも動きます）",
                         limit));
  }
}

void ReportAvoid(const KeyValue& v, Report* report) {
  bool on = AvoidanceOn(v.one.settings);
  AddFinding(report, v.number, Severity::kNote, "avoid",
             Formatted("回避: 値%s → %s", v.shown.c_str(), on ? "オン" : "オフ"));
  if (!IsPlainAvoidValue(v.value)) {
    AddFinding(report, v.number, Severity::kWarning, "avoid-value",
               Formatted("回避は値の最初のバイトが奇数ならオンです（%sは%s）。"
                         "オンは「ON」、オフは空の値にして下さい",
                         v.shown.c_str(), on ? "オン" : "オフ"));
  }
}

void ReportMonitor(const KeyValue& v, Report* report) {
  if (v.one.monitorSpec[0] != '\0') ReportMonitorValue(v.one, v.number, report);
}

// Where the session log goes; quotes around the value would be part of the file's name.
void ReportLog(const KeyValue& v, Report* report) {
  std::string where;
  if (v.value[0] == '\0') {
    where = "スクリプトと同じフォルダーの「スクリプトの名前.log.csv」";
  } else if (IsAbsolutePath(v.value)) {
    where = Quoted(v.value);
  } else {
    where = "スクリプトのフォルダーから見た" + Quoted(v.value);
  }
  const char* expanded = std::strchr(v.value, '%') != nullptr ? "（%…% の環境変数は展開されます）" : "";
  AddFinding(report, v.number, Severity::kNote, "log",
             "記録: セッションが終わるごとに1行を" + where + "に書きます" + expanded);
  if (std::strchr(v.value, '"') != nullptr) {
    AddFinding(report, v.number, Severity::kWarning, "log-quoted",
               "記録のファイル名に「\"」は使えません。空白を含む名前も引用符無しで書いて下さい");
  }
}

void ReportNoValue(const KeyValue&, Report*) {}

// One row per key: its name's four bytes after the colon, and the report of its value. A new
// key is one more row (and its ScriptKey).
struct KeyRule {
  ScriptKey key;
  const char* bytes;
  void (*reportValue)(const KeyValue& value, Report* report);
  bool takesValue;  // false: a missing second colon does no harm
};

const KeyRule kKeyRules[] = {
    {ScriptKey::kPosition, kKeyPosition, ReportPosition, true},
    {ScriptKey::kReport, kKeyReport, ReportInterval, true},
    {ScriptKey::kLimit, kKeyLimit, ReportLimit, true},
    {ScriptKey::kAvoid, kKeyAvoid, ReportAvoid, true},
    {ScriptKey::kMonitor, kKeyMonitor, ReportMonitor, true},
    {ScriptKey::kStart, kKeyStart, ReportNoValue, false},
    {ScriptKey::kQuit, kKeyQuit, ReportNoValue, false},
    {ScriptKey::kLog, kKeyLog, ReportLog, false},
};

const KeyRule* RuleOf(ScriptKey key) {
  for (const KeyRule& rule : kKeyRules) {
    if (rule.key == key) return &rule;
  }
  return nullptr;
}

// The same two bytes at offset in both texts (one double-byte character).
bool SameCharacter(const char* a, const char* b) { return a[0] == b[0] && a[0] != '\0' && a[1] == b[1]; }

std::string KeyName(const char* bytes) { return std::string(":") + std::string(bytes, 4) + ":"; }

void ReportValue(const LineIndex& index, int number, const char* line, ScriptKey key, Report* report) {
  const KeyRule* rule = RuleOf(key);
  if (rule == nullptr) return;
  OneKeyLine one = ReadOneKeyLine(index, number);
  const char* value = ValueText(line);
  std::string shown = Quoted(value != nullptr ? value : "");
  rule->reportValue(KeyValue{one, number, value != nullptr ? value : "", shown}, report);
  if (value == nullptr && rule->takesValue) {
    AddFinding(report, number, Severity::kWarning, "missing-colon",
               "キーの後に2つ目の「:」が無いので値は空として読まれます");
  }
}

}  // namespace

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
    keys.decidingLine[Slot(KeyOfLine(line))] = n;
  }
  // An empty monitor value leaves the earlier one in force.
  keys.decidingLine[Slot(ScriptKey::kMonitor)] = LineNumberAt(index, keys.settings.monitorSpec);
  return keys;
}

void ReportKeyLine(const ScriptKeys& keys, const LineIndex& index, int number, const char* line,
                   Report* report) {
  ScriptKey key = KeyOfLine(line);
  if (key == ScriptKey::kUnknown && ReportSessionKeyLine(keys, index, number, line, report)) return;
  if (key == ScriptKey::kUnknown) {
    const char* likely = LikelyKeyName(line + 1);
    std::string guess = likely != nullptr ? "。「" + KeyName(likely) + "」の間違いですか？" : std::string();
    AddFinding(report, number, Severity::kWarning, "unknown-key",
               Formatted("知らないキーの行%sは無視されます", Quoted(line).c_str()) + guess);
    return;
  }
  int deciding = keys.decidingLine[Slot(key)];
  if (key == ScriptKey::kMonitor && ReadOneKeyLine(index, number).monitorSpec[0] == '\0') {
    std::string kept = deciding != 0 && deciding < number ? Formatted("（%d行目の監視が残ります）", deciding)
                                                          : std::string();
    AddFinding(report, number, Severity::kNote, "monitor-empty", "監視の値が空なので無視されます" + kept);
    return;
  }
  ReportValue(index, number, line, key, report);
  if (deciding != number) {
    AddFinding(report, number, Severity::kWarning, "key-overridden",
               Formatted("%d行目の同じキーで上書きされます", deciding));
  } else if (key == ScriptKey::kStart || key == ScriptKey::kQuit) {
    ReportSectionKey(keys, index, number, key, report);
  }
}

void ReportMissingSectionKeys(const ScriptKeys& keys, Report* report) {
  for (ScriptKey key : {ScriptKey::kStart, ScriptKey::kQuit}) {
    if (keys.decidingLine[Slot(key)] == 0) {
      AddFinding(report, 0, Severity::kNote, key == ScriptKey::kStart ? "no-start-section" : "no-quit-section",
                 Formatted("「:%s:」の行が無いので%sセクションは有りません", SectionName(key), SectionName(key)));
    }
  }
}

std::string DurationText(std::uint32_t seconds, const char* noneText, const char* suffix) {
  if (seconds == 0) return Formatted("0（%s）", noneText);
  char hms[32];
  FormatElapsed(hms, sizeof hms, seconds);
  const char* shown = hms;
  while (*shown == ' ') ++shown;
  return Formatted("%s（%u秒）%s", shown, seconds, suffix);
}
