// Every finding the checker can report, decided in one table (findings.cpp): its severity,
// its code (the name in brackets that the golden files and grep see) and its text, with
// {1}, {2}, ... for the parts the report fills in. The reports name a finding by its id only.
#pragma once
#include <initializer_list>
#include <string>

#include "vtlcheck/report.h"

enum class FindingId {
  // The file and its encoding.
  kNotFound, kDirectory, kUnreadable, kNotScriptName, kEmptyScript, kUtf16, kNotDecodableCharacter, kNotDecodable,
  kNotDecodableAfterBom, kUtf8WithBom, kUtf8, kCrOnly, kUtf8Text, kNulByteConverted, kNulByte,
  kHeader, kNoHeader, kLineCut, kIgnoredLine, kFullWidthColon, kFullWidthColonGuess,
  kSectionEndsEarly, kStrayCr, kOutsideLaunch, kOutsideCommand,
  // Key lines.
  kPosition, kReportNone, kReport, kLimitNone, kLimit, kLimitShort, kAvoid, kAvoidValue, kMonitor,
  kMonitorAny, kMonitorDash, kMonitorEmpty, kMonitorEmptyKept, kEmptySpec, kClassBlank, kMissingColon,
  kKeyOverridden, kUnknownKey, kUnknownKeyGuess, kStartSection, kQuitSection, kSectionNoNextLine,
  kSectionControlByte, kSectionEmptyLineSkips, kSectionEmptyLine, kNoStartSection, kNoQuitSection,
  kKeyNameValue, kKeyNameValueDuration, kSectionKeyValue, kClassComment, kTitleComment, kMonitorTitleComment,
  kTitleBlank, kMonitorTitleBlank, kLogBeside, kLogRelative, kLogAbsolute, kLogVariables, kLogQuoted,
  // Values.
  kFullWidth, kDurationText, kPositionText, kValueBlank, kNegative, kPositionComma, kCommentDigits,
  kDurationComma,
  // Session keys.
  kWarningNone, kWarning, kWarningValue, kWarningCount, kWarningNoEnd, kWarningBeyondLimit, kExtendNone,
  kExtend, kExtendNoEnd, kEndClock, kEndClockValue, kCountModeClock, kCountModeTicks, kCountModeValue,
  kWarningComma,
  // Section lines.
  kLaunch, kWorkingFolderGiven, kWorkingFolderNone, kWorkingFolderSought, kBlankLaunch, kEmptyFile,
  kFileBlank, kLaunchBlank, kShowMode, kComment, kExistsTest, kEmptyPath, kPathBlank, kExistsVariable,
  kQuestion, kMessage, kWindowTest, kVisibleTest, kTopmost, kClose, kNoClass, kCloseAnyClassTitled,
  kCloseAnyClass, kCloseTarget, kWaitTarget, kNoTarget, kBeep, kSoundAsync, kSoundWaits, kBeepDigit,
  kWait, kWaitClamped, kBlockEnd, kElse, kSurplusEnd, kElseWithoutBlock, kUnclosedBlock, kDeepNesting,
  kLowercaseT, kNoCommandCharacter, kUnknownCommand, kSectionEmpty, kSectionEnd, kCrBlankLine,
  kFullWidthSpaceStart, kFullWidthSlashStart, kFullWidthSemicolonStart, kQuotedPath, kQuotedSound,
  kQuotedFolder, kSoundBlank, kRelativePath, kLaunchBadCharacter, kLaunchQuote, kPathBadCharacter, kSoundBadCharacter,
  // Supervision keys and the session ends.
  kPasswordNone, kPassword, kPasswordValue, kPasswordIterations, kResumeDaily, kResumeGap, kResumeNone,
  kResumeValue, kResumeNoEnd, kSessionEnd, kSessionEndNotQuit, kSessionEndText,
  kCount
};

struct FindingRule {
  FindingId id;
  Severity severity;
  const char* code;     // short English code in brackets, for searching and filtering
  const char* pattern;  // Shift-JIS; {n} is the n-th part the report gives
};

// The table, in the order of FindingId.
const FindingRule* FindingRules();
constexpr int kFindingCount = static_cast<int>(FindingId::kCount);

const FindingRule& RuleOf(FindingId id);

// pattern with each {n} replaced by parts[n - 1] ("" for a part not given).
std::string FillPattern(const char* pattern, std::initializer_list<std::string> parts);

// Adds finding id at line (0: the file as a whole), its text filled from parts. Returns the
// finding so that a report may add where it stands ("（5行目のブロック内）").
Finding& AddFinding(Report* report, int line, FindingId id, std::initializer_list<std::string> parts = {});

// A number as a part of a finding's text.
std::string NumberText(long long number);
