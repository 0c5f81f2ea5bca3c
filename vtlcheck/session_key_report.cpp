#include "vtlcheck/session_key_report.h"

#include <cstring>
#include <string>

#include "script/session_keys.h"
#include "script/text.h"
#include "vtlcheck/quote.h"
#include "vtlcheck/value_report.h"

namespace {

const char* const kSessionKeys[] = {kKeyWarning, kKeyExtend, kKeyEndClock, kKeyCountMode};

const char* SessionKeyOf(const char* line) {
  for (const char* key : kSessionKeys) {
    if (std::strncmp(line + 1, key, 4) == 0) return key;
  }
  return nullptr;
}

// The last line of the script with the same key: the one the program keeps.
int DecidingLine(const LineIndex& index, const char* key) {
  int deciding = 0;
  for (int n = 2; n <= static_cast<int>(index.starts.size()); ++n) {
    const char* start = index.starts[n - 1];
    if (start[0] == ':' && LineLength(index, n) >= 5 && std::strncmp(start + 1, key, 4) == 0) deciding = n;
  }
  return deciding;
}

std::string Plain(std::uint32_t seconds) {
  char hms[32];
  FormatElapsed(hms, sizeof hms, seconds);
  const char* shown = hms;
  while (*shown == ' ') ++shown;
  return shown;
}

bool HasEnd(const Settings& settings) {
  return settings.timeLimit != 0 || settings.session.endClock != kNoEndClock;
}

constexpr int kPiecesLooked = 64;  // lead times beyond the program's are only counted

void ReportWarning(const ScriptKeys& keys, int number, const std::string& shown, const char* value,
                   Report* report) {
  std::uint32_t leads[kPiecesLooked];
  int nonzero = 0;
  const int pieces = ParseLeadTimes(value, leads, kPiecesLooked, &nonzero);
  const int kept = nonzero < kMaxLeadTimes ? nonzero : kMaxLeadTimes;
  std::string list;
  for (int i = 0; i < kept; ++i) {
    if (i > 0) list += "、";
    list += Plain(leads[i]) + Formatted("（%u秒）", leads[i]);
  }
  AddFinding(report, number, Severity::kNote, "warning",
             kept == 0 ? Formatted("予告: 値%s → 予告しません", shown.c_str())
                       : Formatted("予告: 値%s → 終わる %s 前に知らせます", shown.c_str(), list.c_str()));
  if (pieces > nonzero && value[0] != '\0') {
    AddFinding(report, number, Severity::kWarning, "warning-value",
               Formatted("時間として読めない（0 になる）予告が%d個有り、無視されます", pieces - nonzero));
  }
  if (nonzero > kMaxLeadTimes) {
    AddFinding(report, number, Severity::kWarning, "warning-count",
               Formatted("予告は%d個までです。%d個目から後は無視されます", kMaxLeadTimes, kMaxLeadTimes + 1));
  }
  const Settings& settings = keys.settings;
  if (kept > 0 && !HasEnd(settings)) {
    AddFinding(report, number, Severity::kWarning, "warning-no-end", "時限も定刻も無いので予告は出ません");
  }
  const std::uint32_t limit = settings.timeLimit;
  // A clock-time end only comes earlier than the limit.
  for (int i = 0; i < kept && limit != 0; ++i) {
    if (leads[i] >= limit) {
      AddFinding(report, number, Severity::kWarning, "warning-beyond-limit",
                 Formatted("予告 %s は時限 %s 以上なので出ません", Plain(leads[i]).c_str(), Plain(limit).c_str()));
    }
  }
}

void ReportValue(const ScriptKeys& keys, int number, const char* key, const char* value, Report* report) {
  const std::string shown = Quoted(value != nullptr ? value : "");
  const char* text = value != nullptr ? value : "";
  if (key == kKeyWarning) {
    ReportWarning(keys, number, shown, text, report);
  } else if (key == kKeyExtend) {
    const std::uint32_t step = ExtendStepOf(text);
    AddFinding(report, number, Severity::kNote, "extend",
               Formatted("延長: 値%s → %s", shown.c_str(),
                         DurationText(step, "延長しません", "ずつ、時限の項目を選ぶと延ばします").c_str()));
    ReportDurationText(number, text, step, report);
    if (step != 0 && !HasEnd(keys.settings)) {
      AddFinding(report, number, Severity::kWarning, "extend-no-end",
                 "時限も定刻も無いので延長する終わりが有りません（時限の項目は何もしません）");
    }
  } else if (key == kKeyEndClock) {
    const std::int32_t at = ParseClockTime(text);
    if (at == kNoEndClock) {
      AddFinding(report, number, Severity::kWarning, "end-clock-value",
                 Formatted("定刻: 値%sは時刻（H:MM か H:MM:SS、時は 0〜23）ではないので無視されます",
                           shown.c_str()));
    } else {
      AddFinding(report, number, Severity::kNote, "end-clock",
                 Formatted("定刻: 値%s → %d:%02d:%02d に終わります（その時刻を過ぎていれば翌日）", shown.c_str(),
                           at / 3600, at % 3600 / 60, at % 60));
    }
  } else {
    const bool clock = IsClockCountValue(text);
    AddFinding(report, number, Severity::kNote, "count-mode",
               Formatted("計時: 値%s → %s", shown.c_str(),
                         clock ? "時計に合わせて数えます（止まっていた時間も数えます）" : "一秒毎に数えます"));
    if (!clock && text[0] != '\0') {
      AddFinding(report, number, Severity::kWarning, "count-mode-value",
                 Formatted("知らない数え方%sです。時計に合わせるには「時計」と書いて下さい", shown.c_str()));
    }
  }
}

}  // namespace

bool ReportSessionKeyLine(const ScriptKeys& keys, const LineIndex& index, int number, const char* line,
                          Report* report) {
  const char* key = SessionKeyOf(line);
  if (key == nullptr) return false;
  const char* colon = std::strchr(line + 1, ':');
  const char* value = colon != nullptr ? colon + 1 : nullptr;
  ReportValue(keys, number, key, value, report);
  if (value == nullptr) {
    AddFinding(report, number, Severity::kWarning, "missing-colon",
               "キーの後に2つ目の「:」が無いので値は空として読まれます");
  }
  const int deciding = DecidingLine(index, key);
  if (deciding != number) {
    AddFinding(report, number, Severity::kWarning, "key-overridden",
               Formatted("%d行目の同じキーで上書きされます", deciding));
  }
  return true;
}
