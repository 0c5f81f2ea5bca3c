// The script checker's report on each fixture script against its reviewed golden text.
// The golden files hold what `vtlcheck NAME.VTL` prints from inside the fixture folder on a
// UTF-8 console; the same comparison runs under Wine with the Windows conversion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vtlcheck/check.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

std::string FixtureFolder() {
  const char* fromEnvironment = std::getenv("VTLCHECK_FIXTURES");
  return fromEnvironment != nullptr ? fromEnvironment : VTLCHECK_FIXTURE_DIR;
}

bool ReadFile(const std::string& path, std::string* out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out->append(chunk, got);
  std::fclose(file);
  return true;
}

std::string ReportAsPrinted(const std::string& script, bool quiet, Report* report) {
  CheckScriptFile((FixtureFolder() + "/" + script).c_str(), report);
  return WithNameOnEachLine(script.c_str(), SjisToUtf8(FormatReport(*report, quiet)));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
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
  bool quiet;
  const char* golden;
  int exitStatus;
};

const GoldenCase kGoldenCases[] = {
    {"good.VTL", false, "good.expected", 0},
    {"keys.VTL", false, "keys.expected", 1},
    {"session.VTL", false, "session.expected", 1},
    {"session_no_end.VTL", false, "session_no_end.expected", 1},
    {"blocks.VTL", false, "blocks.expected", 1},
    {"commands.VTL", false, "commands.expected", 1},
    {"deep.VTL", true, "deep-quiet.expected", 1},
    {"utf8_text.VTL", false, "utf8_text.expected", 1},
    {"utf8_bom.VTL", false, "utf8_bom.expected", 2},
    {"no_header.VTL", false, "no_header.expected", 2},
    {"missing.VTL", false, "missing.expected", 2},  // no such file
};

TEST(VtlcheckGolden, EachFixtureGivesItsReviewedReport) {
  for (const GoldenCase& c : kGoldenCases) {
    std::string expected;
    ASSERT_TRUE(ReadFile(FixtureFolder() + "/" + c.golden, &expected)) << c.golden << " in " << FixtureFolder();
    Report report;
    ExpectSameLines(ReportAsPrinted(c.script, c.quiet, &report), expected, c.script);
    EXPECT_EQ(ExitStatus(report), c.exitStatus) << c.script;
  }
}

// Quiet keeps exactly the warning and error lines of the full report, in the same order.
TEST(VtlcheckGolden, QuietKeepsOnlyWarningsAndErrors) {
  for (const char* script : {"commands.VTL", "utf8_bom.VTL", "good.VTL"}) {
    Report report;
    CheckScriptFile((FixtureFolder() + "/" + script).c_str(), &report);
    std::string all = FormatReport(report, false);
    std::string kept;
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find('\n', start) + 1;
      std::string line = all.substr(start, end - start);
      if (line.find(": 注意: ") != std::string::npos || line.find(": エラー: ") != std::string::npos) kept += line;
      start = end;
    }
    EXPECT_EQ(FormatReport(report, true), kept) << script;
  }
}

// The scripts shipped to users check clean: no warning, no error.
TEST(VtlcheckExamples, EveryExampleChecksWithoutWarnings) {
  std::filesystem::path examples = std::filesystem::path(FixtureFolder()) / ".." / ".." / ".." / "examples";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".VTL") continue;
    Report report;
    CheckScriptFile(entry.path().string().c_str(), &report);
    EXPECT_EQ(ExitStatus(report), 0) << entry.path().string() << "\n" << SjisToUtf8(FormatReport(report, true));
    ++checked;
  }
  EXPECT_GE(checked, 4) << "examples in " << examples.string();
}

}  // namespace
