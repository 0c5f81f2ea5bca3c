// The script checker's report on each fixture script against its reviewed golden text.
// The golden files hold what `vtlcheck NAME.VTL` prints from inside the fixture folder on a
// UTF-8 console; the same comparison runs under Wine with the Windows conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "script/script_buffer.h"
#include "script/script_encoding.h"
#include "script/settings.h"
#include "tests/unit/support/tree_files.h"
#include "vtlcheck/check.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

std::string ReportAsPrinted(const std::string& script, Verbosity verbosity, Report* report) {
  CheckScriptFile((FixtureFolder() + "/" + script).c_str(), report);
  return WithNameOnEachLine(script.c_str(), SjisToUtf8(FormatReport(*report, verbosity)));
}

// Names the first line that differs rather than printing both reports whole.
void ExpectSameLines(const std::string& actual, const std::string& expected, const char* script) {
  std::vector<std::string> a = Lines(actual);
  std::vector<std::string> e = Lines(expected);
  for (std::size_t i = 0; i < a.size() || i < e.size(); ++i) {
    std::string got = i < a.size() ? a[i] : "(no line)";
    std::string want = i < e.size() ? e[i] : "(no line)";
    if (got != want) {
      ADD_FAILURE() << script << ", output line " << i + 1 << "\n  expected: " << want << "\n  actual:   " << got;
      return;
    }
  }
}

struct GoldenCase {
  const char* script;
  Verbosity verbosity;
  const char* golden;
  int exitStatus;
};

// The first group shows the whole dry run (--verbose); the rest what a script author sees
// by default: the warnings and errors, then the summary.
const GoldenCase kGoldenCases[] = {
    {"good.VTL", Verbosity::kVerbose, "good.expected", 0},
    {"keys.VTL", Verbosity::kVerbose, "keys.expected", 1},
    {"session.VTL", Verbosity::kVerbose, "session.expected", 1},
    {"session_no_end.VTL", Verbosity::kDefault, "session_no_end.expected", 1},
    {"extend_negative.VTL", Verbosity::kVerbose, "extend_negative.expected", 1},
    {"blocks.VTL", Verbosity::kVerbose, "blocks.expected", 1},
    {"commands.VTL", Verbosity::kVerbose, "commands.expected", 1},
    {"utf8_text.VTL", Verbosity::kVerbose, "utf8_text.expected", 0},
    {"utf8_bom.VTL", Verbosity::kVerbose, "utf8_bom.expected", 0},
    {"no_header.VTL", Verbosity::kVerbose, "no_header.expected", 2},
    {"deep.VTL", Verbosity::kQuiet, "deep-quiet.expected", 1},
    {"mistakes.VTL", Verbosity::kDefault, "mistakes.expected", 1},
    {"mixed.VTL", Verbosity::kDefault, "mixed.expected", 1},
    {"cr_only.VTL", Verbosity::kDefault, "cr_only.expected", 1},
    {"utf8_lossy.VTL", Verbosity::kDefault, "utf8_lossy.expected", 2},
    {"utf16.VTL", Verbosity::kDefault, "utf16.expected", 2},
    {"empty.VTL", Verbosity::kDefault, "empty.expected", 2},
    {".", Verbosity::kDefault, "directory.expected", 2},
    {"missing.VTL", Verbosity::kDefault, "missing.expected", 2},  // no such file
};

TEST(VtlcheckGolden, EachFixtureGivesItsReviewedReport) {
  for (const GoldenCase& c : kGoldenCases) {
    std::string expected;
    ASSERT_TRUE(ReadFile(FixtureFolder() + "/" + c.golden, &expected)) << c.golden << " in " << FixtureFolder();
    Report report;
    ExpectSameLines(ReportAsPrinted(c.script, c.verbosity, &report), expected, c.script);
    EXPECT_EQ(ExitStatus(report), c.exitStatus) << c.script;
  }
}

// Quiet keeps exactly the warning and error lines of the dry run, in the same order; the
// default adds the summary line.
TEST(VtlcheckGolden, QuietAndDefaultKeepOnlyWarningsAndErrors) {
  for (const char* script : {"commands.VTL", "mistakes.VTL", "good.VTL"}) {
    Report report;
    CheckScriptFile((FixtureFolder() + "/" + script).c_str(), &report);
    std::string all = FormatReport(report, Verbosity::kVerbose);
    std::string kept;
    std::string summary;
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find('\n', start) + 1;
      std::string line = all.substr(start, end - start);
      if (line.find(": 注意: ") != std::string::npos || line.find(": エラー: ") != std::string::npos) kept += line;
      if (line.find("[summary]") != std::string::npos) summary = line;
      start = end;
    }
    EXPECT_FALSE(summary.empty()) << script;
    EXPECT_EQ(FormatReport(report, Verbosity::kQuiet), kept) << script;
    EXPECT_EQ(FormatReport(report, Verbosity::kDefault), kept + summary) << script;
  }
}

// The scripts shipped to users check clean: no warning, no error.
TEST(VtlcheckExamples, EveryExampleChecksWithoutWarnings) {
  std::filesystem::path examples = TreeFolder("examples");
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".VTL") continue;
    Report report;
    CheckScriptFile(entry.path().string().c_str(), &report);
    EXPECT_EQ(ExitStatus(report), 0) << entry.path().string() << "\n" << SjisToUtf8(FormatReport(report, Verbosity::kDefault));
    ++checked;
  }
  EXPECT_GE(checked, 4) << "examples in " << examples.string();
}

// The starter script beside the program in the release zip is read whenever the program is
// started with nothing: it must check clean and start, close, end and watch nothing.
TEST(VtlcheckExamples, TheStarterScriptDoesNothingButCount) {
  std::string path = TreeFolder("docs") + "/Vantorel.VTL";
  Report report;
  CheckScriptFile(path.c_str(), &report);
  EXPECT_EQ(ExitStatus(report), 0) << SjisToUtf8(FormatReport(report, Verbosity::kDefault));
  std::string bytes;
  ASSERT_TRUE(ReadFile(path, &bytes));
  ConvertedScript text = DecodeScriptFile(bytes.data(), bytes.size(), DetectScriptEncoding(bytes.data(), bytes.size()));
  ASSERT_NE(text.block, nullptr);
  EXPECT_TRUE(HasScriptHeader(text.block));
  Settings settings{};
  char lineBuffer[kPathSize];
  ReadScriptSettings(text.block, &settings, lineBuffer);
  EXPECT_EQ(settings.startSection, nullptr);
  EXPECT_EQ(settings.quitSection, nullptr);
  EXPECT_EQ(settings.monitorSpec, nullptr);
  EXPECT_EQ(settings.timeLimit, 0u);
  FreeScriptText(text.block);
}

}  // namespace
