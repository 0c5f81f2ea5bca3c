#include "vtlcheck/check.h"

#include <cstdio>

#include "script/app_state.h"
#include "script/settings.h"
#include "script/text.h"
#include "vtlcheck/encoding_report.h"
#include "vtlcheck/key_report.h"
#include "vtlcheck/line_index.h"
#include "vtlcheck/section_report.h"

namespace {

constexpr int kLongestLine = static_cast<int>(kPathSize) - 1;  // bytes of a line the program keeps

void ReportHeader(const char* text, Report* report) {
  if (HasScriptHeader(text)) {
    AddFinding(report, 1, Severity::kNote, "header", "ヘッダー「Vantorel」");
  } else {
    AddFinding(report, 1, Severity::kError, "no-header",
               "先頭の8バイトが「Vantorel」ではないので、このスクリプトは適用されません");
  }
}

// The empty line that ends a section early when runnable lines follow it.
void ReportEarlyEnd(const LineIndex& index, int emptyLine, Report* report) {
  int filled = FirstFilledLineAfter(index, emptyLine);
  if (filled != 0 && index.starts[filled - 1][0] != ':') {
    AddFinding(report, emptyLine, Severity::kWarning, "section-ends-early",
               Formatted("空行でセクションが終わります。%d行目からの行は実行されません", filled));
  }
}

}  // namespace

void CheckScriptText(const std::string& bytes, Report* report) {
  const char* text = bytes.c_str();
  LineIndex index = IndexLines(text);
  ReportEncoding(bytes, index, report);
  ReportHeader(text, report);
  ScriptKeys keys = ReadScriptKeys(text, index);
  ReportMissingSectionKeys(keys, report);

  SectionCheck section{};
  bool inSection = false;
  int lineCount = static_cast<int>(index.starts.size());
  for (int number = 1; number <= lineCount; ++number) {
    char line[kPathSize];
    const char* cursor = index.starts[number - 1];
    int length = ReadScriptLine(&cursor, line, sizeof line);
    if (length > kLongestLine) {
      AddFinding(report, number, Severity::kWarning, "line-cut",
                 Formatted("%dバイトの行は259バイトで切られます", length));
    }
    if (inSection) {
      if (length > 0 && line[0] != ':') {
        ReportSectionLine(&section, number, line, report);
        continue;
      }
      inSection = false;
      EndSection(&section, number, length == 0 ? SectionEnd::kEmptyLine : SectionEnd::kKeyLine, report);
      if (length == 0) ReportEarlyEnd(index, number, report);
    }
    if (number == 1 || length == 0) continue;
    if (line[0] != ':') {
      AddFinding(report, number, Severity::kNote, "ignored-line", "セクションの外の行は無視されます");
      continue;
    }
    ReportKeyLine(keys, index, number, line, report);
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
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    AddFinding(report, 0, Severity::kError, "unreadable", "ファイルを読めません");
    return;
  }
  std::string bytes;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    AddFinding(report, 0, Severity::kError, "unreadable", "ファイルを読めません");
    return;
  }
  CheckScriptText(bytes, report);
}
