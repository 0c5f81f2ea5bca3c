/*
 * Reports what the value of a password or resume line does, reading it with the program's own
 * ReadSupervisionKey. ReportSupervisionValue reads the line into a local copy and passes that to
 * ReportPassword or ReportResume, so the caller's keys stay unchanged.
 */
#include "vtlcheck/supervision_key_report.h"

#include <string>

#include "script/password.h"
#include "script/supervision_keys.h"
#include "script/text.h"
#include "vtlcheck/findings.h"
#include "vtlcheck/quote.h"
#include "vtlcheck/value_report.h"

namespace {

constexpr std::uint32_t kFewIterations = 100000;  // fewer make guessing a copied line cheap

void ReportPassword(const SupervisionKeys& keys, int number, Report* report) {
  // An empty password and one that does not parse are separate findings, and both return early
  // because line holds no usable numbers then.
  if (keys.password[0] == '\0') {
    AddFinding(report, number, FindingId::kPasswordNone);
    return;
  }
  PasswordLine line;
  if (!ParsePasswordLine(keys.password, &line)) {
    AddFinding(report, number, FindingId::kPasswordValue);
    return;
  }
  AddFinding(report, number, FindingId::kPassword, {NumberText(line.iterations), NumberText(static_cast<long long>(line.saltLength))});
  // Exactly 100000 iterations are not reported; 99999 are.
  if (line.iterations < kFewIterations) {
    AddFinding(report, number, FindingId::kPasswordIterations, {NumberText(line.iterations), NumberText(kFewIterations)});
  }
}

void ReportResume(const ScriptKeys& keys, int number, const char* value, Report* report) {
  const SupervisionKeys& supervision = keys.settings.supervision;
  const std::string shown = Quoted(value);
  if (supervision.resumeMode == kResumeDaily) {
    AddFinding(report, number, FindingId::kResumeDaily, {shown});
  } else if (supervision.resumeMode == kResumeGap) {
    AddFinding(report, number, FindingId::kResumeGap,
               {shown, ElapsedText(supervision.resumeGap), NumberText(supervision.resumeGap)});
    ReportDurationText(number, value, supervision.resumeGap, report);
  } else {
    AddFinding(report, number, FindingId::kResumeNone, {shown});
    // An empty value gets only kResumeNone, while a text that leaves the mode at none is also
    // named as unusable.
    if (value[0] != '\0') AddFinding(report, number, FindingId::kResumeValue, {shown});
  }
  const Settings& settings = keys.settings;
  // The end is looked up in the settings of the whole copy, so it may come from another line. A
  // mode of none needs no end.
  if (supervision.resumeMode != kResumeNone && settings.timeLimit == 0 && settings.session.endClock == kNoEndClock) {
    AddFinding(report, number, FindingId::kResumeNoEnd);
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
    // Copies all keys, not just the supervision part, because ReportResume also needs the time
    // limit and the end clock.
    ScriptKeys own = keys;
    ReadSupervisionKey(key, value, &own.settings.supervision);
    ReportResume(own, number, value, report);
  }
}
