#include "vtlcheck/check.h"

#include <cstring>

#include "script/app_state.h"
#include "script/paths.h"
#include "script/settings.h"
#include "script/text.h"
#include "vtlcheck/encoding_report.h"
#include "vtlcheck/findings.h"
#include "vtlcheck/key_report.h"
#include "vtlcheck/line_index.h"
#include "vtlcheck/script_file_read.h"
#include "vtlcheck/section_report.h"

namespace {

constexpr int kLongestLine = static_cast<int>(kPathSize) - 1;  // bytes of a line the program keeps

void ReportHeader(const char* text, Report* report) {
  AddFinding(report, 1, HasScriptHeader(text) ? FindingId::kHeader : FindingId::kNoHeader);
}

// The empty line that ends a section early when runnable lines follow it; true when it said so.
bool ReportEarlyEnd(const LineIndex& index, int emptyLine, Report* report) {
  int filled = FirstFilledLineAfter(index, emptyLine);
  if (filled == 0 || index.starts[filled - 1][0] == ':') return false;
  AddFinding(report, emptyLine, FindingId::kSectionEndsEarly, {NumberText(filled)});
  return true;
}

// A line outside the sections that begins with a full-width colon: a key line to its author.
void ReportFullWidthColon(int number, const char* line, Report* report) {
  static const char kFullWidthColon[] = "：";
  if (std::strncmp(line, kFullWidthColon, 2) != 0) return;
  const char* likely = LikelyKeyName(line + 2);
  if (likely != nullptr) {
    AddFinding(report, number, FindingId::kFullWidthColonGuess, {std::string(likely, 4)});
  } else {
    AddFinding(report, number, FindingId::kFullWidthColon);
  }
}

}  // namespace

void CheckScriptText(const std::string& bytes, Report* report) {
  std::string decoded;
  ScriptEncoding encoding = ScriptEncoding::kCodePage932;
  if (!DecodeAsTheProgramDoes(bytes, &decoded, &encoding, report)) return;
  const char* text = decoded.c_str();
  LineIndex index = IndexLines(text);
  ReportTextBytes(decoded, index, encoding, report);
  ReportHeader(text, report);
  ScriptKeys keys = ReadScriptKeys(text, index);
  ReportMissingSectionKeys(keys, report);

  SectionCheck section{};
  bool inSection = false;
  bool toldNotRun = false;  // a finding above already says that the lines here are not run
  int lineCount = static_cast<int>(index.starts.size());
  for (int number = 1; number <= lineCount; ++number) {
    char line[kPathSize];
    const char* cursor = index.starts[number - 1];
    int length = ReadScriptLine(&cursor, line, sizeof line);
    if (length > kLongestLine) {
      AddFinding(report, number, FindingId::kLineCut, {NumberText(length)});
    }
    if (inSection) {
      if (length > 0 && line[0] != ':') {
        ReportSectionLine(&section, number, line, report);
        continue;
      }
      inSection = false;
      EndSection(&section, number, length == 0 ? SectionEnd::kEmptyLine : SectionEnd::kKeyLine, report);
      if (length == 0) toldNotRun = ReportEarlyEnd(index, number, report);
    }
    if (number == 1 || length == 0) continue;
    if (line[0] != ':') {
      AddFinding(report, number, FindingId::kIgnoredLine);
      ReportFullWidthColon(number, line, report);
      if (!toldNotRun) ReportOutsideLine(number, line, report);
      continue;
    }
    toldNotRun = ReportKeyLine(keys, index, number, line, report);
    // Only the deciding start and quit lines open the sections the program runs.
    const char* next = cursor;
    if (next == keys.settings.startSection || next == keys.settings.quitSection) {
      inSection = true;
      section = BeginSection(next == keys.settings.startSection ? "起動" : "終了", number);
    }
  }
  if (inSection) EndSection(&section, lineCount, SectionEnd::kEndOfText, report);
}

void CheckScriptFile(const char* path, Report* report) {
  std::string bytes;
  switch (ReadScriptFile(path, &bytes)) {
    case ScriptFileRead::kNotFound: AddFinding(report, 0, FindingId::kNotFound); return;
    case ScriptFileRead::kFolder: AddFinding(report, 0, FindingId::kDirectory); return;
    case ScriptFileRead::kUnreadable: AddFinding(report, 0, FindingId::kUnreadable); return;
    case ScriptFileRead::kRead: break;
  }
  // By the last four bytes alone: none of ".VTL" is part of a double-byte character, in a
  // Shift-JIS name or in the UTF-8 one of a Unix file.
  const std::size_t length = std::strlen(path);
  if (length < 4 || !EndsWithScriptExtension(path + length - 4, 4)) AddFinding(report, 0, FindingId::kNotScriptName);
  if (bytes.empty()) {
    AddFinding(report, 0, FindingId::kEmptyScript);
    return;
  }
  CheckScriptText(bytes, report);
}
