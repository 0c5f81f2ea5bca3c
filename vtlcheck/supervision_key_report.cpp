#include "vtlcheck/supervision_key_report.h"

#include <string>

#include "script/password.h"
#include "script/supervision_keys.h"
#include "script/text.h"
#include "vtlcheck/quote.h"
#include "vtlcheck/value_report.h"

namespace {

constexpr std::uint32_t kFewIterations = 100000;  // fewer make guessing a copied line cheap

void ReportPassword(const SupervisionKeys& keys, int number, Report* report) {
  if (keys.password[0] == '\0') {
    AddFinding(report, number, Severity::kNote, "password", "暗証: 値が空 → 暗証は有りません");
    return;
  }
  PasswordLine line;
  if (!ParsePasswordLine(keys.password, &line)) {
    AddFinding(report, number, Severity::kError, "password-value",
               "暗証の値が「pbkdf2-sha256$回数$塩$ハッシュ」の形ではないので、どの暗証も通りません"
               "（終了などの項目が使えなくなります）。値は vtlcheck --password か暗証の設定の項目で作って下さい");
    return;
  }
  AddFinding(report, number, Severity::kNote, "password",
             Formatted("暗証: PBKDF2-HMAC-SHA256、%u回、塩 %uバイト → 終了・延長・編集・読み込みなどの項目は暗証を尋ねます",
                       line.iterations, static_cast<unsigned>(line.saltLength)));
  if (line.iterations < kFewIterations) {
    AddFinding(report, number, Severity::kWarning, "password-iterations",
               Formatted("回数 %u は少な過ぎて、この行から暗証を当てるのが容易です（%u回以上にして下さい）",
                         line.iterations, kFewIterations));
  }
}

void ReportResume(const ScriptKeys& keys, int number, const char* value, Report* report) {
  const SupervisionKeys& supervision = keys.settings.supervision;
  const std::string shown = Quoted(value);
  if (supervision.resumeMode == kResumeDaily) {
    AddFinding(report, number, Severity::kNote, "resume",
               Formatted("継続: 値%s → 同じ日のうちに起動し直すと、数えた時間と時限の続きから始めます（0時に新しく）",
                         shown.c_str()));
  } else if (supervision.resumeMode == kResumeGap) {
    AddFinding(report, number, Severity::kNote, "resume",
               Formatted("継続: 値%s → 前に止まってから %s以内に起動し直すと、数えた時間と時限の続きから始めます",
                         shown.c_str(), DurationText(supervision.resumeGap, "", "").c_str()));
    ReportDurationText(number, value, supervision.resumeGap, report);
  } else {
    AddFinding(report, number, Severity::kNote, "resume", Formatted("継続: 値%s → 続けません", shown.c_str()));
    if (value[0] != '\0') {
      AddFinding(report, number, Severity::kWarning, "resume-value",
                 Formatted("値%sは時間でも「日」でもないので、起動し直すと初めから数えます", shown.c_str()));
    }
  }
  const Settings& settings = keys.settings;
  if (supervision.resumeMode != kResumeNone && settings.timeLimit == 0 && settings.session.endClock == kNoEndClock) {
    AddFinding(report, number, Severity::kWarning, "resume-no-end",
               "時限も定刻も無いので、続けても終わりが有りません");
  }
}

}  // namespace

void ReportSupervisionValue(const ScriptKeys& keys, int number, const char* key, const char* value,
                            Report* report) {
  if (key == kKeyPassword) {
    // The deciding line's value is the one in keys; an earlier line is read on its own.
    SupervisionKeys own = NoSupervisionKeys();
    ReadSupervisionKey(key, value, &own);
    ReportPassword(own, number, report);
  } else {
    ScriptKeys own = keys;
    ReadSupervisionKey(key, value, &own.settings.supervision);
    ReportResume(own, number, value, report);
  }
}
