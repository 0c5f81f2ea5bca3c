// The script checker's report on each fixture script against its reviewed golden text.
// The golden files hold what `vtlcheck NAME.VTL` prints from inside the fixture folder on a
// UTF-8 console; the same comparison runs under Wine with the Windows conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "script/cp932_codec.h"
#include "script/script_buffer.h"
#include "script/script_encoding.h"
#include "script/settings.h"
#include "tests/unit/support/tree_files.h"
#include "vtlcheck/check.h"
#include "vtlcheck/console_output.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

// A fixture's name (UTF-8, as the golden files show it) as the file functions take it: the
// ANSI code page's bytes on Windows.
std::string PathName(const std::string& utf8) {
#ifdef _WIN32
  std::string out(Cp932RoomForUtf8(utf8.size()), '\0');
  std::ptrdiff_t length = Utf8ToCp932(utf8.data(), utf8.size(), &out[0], out.size());
  out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return out;
#else
  return utf8;
#endif
}

std::string ReportAsPrinted(const std::string& script, Verbosity verbosity, Report* report) {
  CheckScriptFile((PathName(FixtureFolder()) + "/" + PathName(script)).c_str(), report);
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
    {u8"予定表.VTL", Verbosity::kVerbose, u8"予定表.expected", 0},  // the neighbours of the mistakes below
    {"keys.VTL", Verbosity::kVerbose, "keys.expected", 1},
    {"log.VTL", Verbosity::kVerbose, "log.expected", 1},
    {"session.VTL", Verbosity::kVerbose, "session.expected", 1},
    {"session_no_end.VTL", Verbosity::kDefault, "session_no_end.expected", 1},
    {"supervision.VTL", Verbosity::kVerbose, "supervision.expected", 2},
    {"supervision_no_end.VTL", Verbosity::kDefault, "supervision_no_end.expected", 1},
    {"extend_negative.VTL", Verbosity::kVerbose, "extend_negative.expected", 1},
    {"blocks.VTL", Verbosity::kVerbose, "blocks.expected", 1},
    {"commands.VTL", Verbosity::kVerbose, "commands.expected", 1},
    {"utf8_text.VTL", Verbosity::kVerbose, "utf8_text.expected", 0},
    {"utf8_bom.VTL", Verbosity::kVerbose, "utf8_bom.expected", 0},
    {"no_header.VTL", Verbosity::kVerbose, "no_header.expected", 2},
    {"deep.VTL", Verbosity::kQuiet, "deep-quiet.expected", 1},
    {"mistakes.VTL", Verbosity::kDefault, "mistakes.expected", 1},
    {u8"予定表の間違い.VTL", Verbosity::kDefault, u8"予定表の間違い.expected", 1},
    {u8"能率ソフトの窓.VTL", Verbosity::kDefault, u8"能率ソフトの窓.expected", 1},
    {u8"改行の表.VTL", Verbosity::kDefault, u8"改行の表.expected", 1},  // CR CR LF line ends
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
    ASSERT_TRUE(ReadFile(PathName(FixtureFolder()) + "/" + PathName(c.golden), &expected)) << c.golden << " in " << FixtureFolder();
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

// The NUL finding names the line that holds the NUL, also where that line has nothing before
// it, in a Shift-JIS text and in a UTF-8 one alike.
TEST(VtlcheckNulByte, TheFindingNamesTheLineOfTheNul) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    int line;
  } cases[] = {
      {"Vantorel\r\nabc\0xyz"s, 2},
      {"Vantorel\r\nabc\r\n\0xyz"s, 3},
      {"Vantorel\r\n\r\n\r\n\0"s, 4},
      {"\xEF\xBB\xBFVantorel\r\n\r\n\0x"s, 3},
      {u8"Vantorel\r\n:位置:1,1\r\n\0x"s, 3},
  };
  for (const auto& c : cases) {
    Report report;
    CheckScriptText(c.text, &report);
    int line = -1;
    for (const Finding& f : report.findings) {
      if (std::strcmp(f.code, "nul-byte") == 0) line = f.line;
    }
    EXPECT_EQ(line, c.line) << "a NUL after " << c.text.find('\0') << " bytes";
  }
}

// A script of some hundred KB: the section lines of the mistakes fixture, copied again and
// again into one start section, give each copy's warnings on that copy's own lines.
TEST(VtlcheckLarge, EveryCopyOfTheMistakesIsFoundOnItsOwnLines) {
  std::string fixture;
  ASSERT_TRUE(ReadFile(PathName(FixtureFolder()) + "/" + PathName(u8"予定表の間違い.VTL"), &fixture));
  std::vector<std::string> lines = Lines(fixture);
  ASSERT_GT(lines.size(), 13u);
  std::string copy;  // its lines from the start section's first, line 13, to its end
  for (std::size_t n = 12; n < lines.size(); ++n) copy += lines[n] + "\r\n";
  const int copyLines = static_cast<int>(lines.size()) - 12;
  const std::string head = "Vantorel\r\n:起動:\r\n";
  auto warnings = [](const Report& report, int from) {
    std::vector<std::string> found;
    for (const Finding& f : report.findings) {
      if (f.severity != Severity::kNote) found.push_back(std::to_string(f.line - from) + " " + f.code + " " + f.text);
    }
    return found;
  };
  Report one;
  CheckScriptText(head + copy, &one);
  const std::vector<std::string> perCopy = warnings(one, 0);
  ASSERT_FALSE(perCopy.empty());

  std::string large = head;
  int copies = 0;
  while (large.size() < 300 * 1024) {
    large += copy;
    ++copies;
  }
  Report report;
  CheckScriptText(large, &report);
  std::vector<std::string> expected;
  for (int k = 0; k < copies; ++k) {
    for (const Finding& f : one.findings) {
      if (f.severity != Severity::kNote) {
        expected.push_back(std::to_string(f.line + k * copyLines) + " " + f.code + " " + f.text);
      }
    }
  }
  std::vector<std::string> found = warnings(report, 0);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) ASSERT_EQ(SjisToUtf8(found[i]), SjisToUtf8(expected[i])) << i;
}

// A start or quit key line whose next line opens no section leaves an earlier line's section
// in force. The checker names the key line the program takes, and calls no such line overridden
// nor says there is no section while one runs.
TEST(VtlcheckSectionKeys, TheKeyLineWhoseSectionRunsIsTheOneReported) {
  const char* const cases[] = {
      "Vantorel\r\n:起動:\r\nnotepad.exe\r\n\r\n:起動:\r\n",
      "Vantorel\n:起動:\nnotepad.exe\n:起動:\n\n:位置:1,1\n",
      "Vantorel\r\n:終了:\r\n/0Notepad\r\n:終了:\r\n\tx.exe\r\n",
      "Vantorel\r\n:起動:\r\na.exe\r\n:起動:\r\nb.exe\r\n:起動:",
      "Vantorel\r\n:終了:\r\n/W100\r\n\r\n:終了:\r\n\r\nc.exe\r\n",
  };
  for (const char* text : cases) {
    Settings settings{};
    char lineBuffer[kPathSize];
    ReadScriptSettings(text, &settings, lineBuffer);
    Report report;
    CheckScriptText(text, &report);
    for (const char* section : {settings.startSection, settings.quitSection}) {
      if (section == nullptr) continue;
      const bool start = section == settings.startSection;
      const int sectionLine = 1 + static_cast<int>(std::count(text, section, '\n'));
      const int keyLine = sectionLine - 1;
      const std::string named = std::to_string(sectionLine) + "行目";
      int taken = 0;
      for (const Finding& f : report.findings) {
        const std::string code = f.code;
        if (code == (start ? "start-section" : "quit-section")) {
          EXPECT_EQ(f.line, keyLine) << SjisToUtf8(text);
          EXPECT_NE(f.text.find(named), std::string::npos) << SjisToUtf8(f.text) << "\n" << SjisToUtf8(text);
          ++taken;
        }
        if (f.line == keyLine) {
          EXPECT_NE(code, "key-overridden") << SjisToUtf8(f.text) << "\n" << SjisToUtf8(text);
        }
        // A later key line of the same kind that opens nothing says the section stays.
        const bool sameKind = SjisToUtf8(f.text).find(start ? u8"起動セクション" : u8"終了セクション") != std::string::npos;
        if ((code == "section-empty" || code == "section-missing") && f.line > keyLine && sameKind) {
          EXPECT_NE(f.text.find(named), std::string::npos) << SjisToUtf8(f.text) << "\n" << SjisToUtf8(text);
        }
      }
      EXPECT_EQ(taken, 1) << SjisToUtf8(text);
    }
  }
}

// The note on a negative duration comes where the program takes a minus, before digits, and
// nowhere else: a dash behind the value or in its explanation leaves the reading as written.
TEST(VtlcheckValues, ANegativeIsNotedOnlyWhereTheReadingTakesTheMinus) {
  const struct {
    const char* value;
    bool negative;
  } cases[] = {
      {"-5", true},          {"5-10", true},       {"1:-30", true},  {"1:00:00 -1", true},
      {"30:00 -", false},    {"1:00-", false},     {"10:00 --", false},
      {"30:00 - 30", false},  // a blank between the dash and the digits: they join unsigned
  };
  for (const auto& c : cases) {
    for (const char* key : {":時限:", ":警告:", ":延長:"}) {
      const std::string text = std::string("Vantorel\r\n:時限:2:00:00\r\n") + key + c.value + "\r\n";
      Report report;
      CheckScriptText(text, &report);
      bool noted = false;
      for (const Finding& f : report.findings) noted = noted || (f.line == 3 && std::strcmp(f.code, "negative") == 0);
      EXPECT_EQ(noted, c.negative) << SjisToUtf8(key) << c.value;
    }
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
// started with nothing. As shipped it must check clean and start, close, end and watch nothing;
// with every optional line switched on as its comments say (the "; " in front removed, the ";;"
// explanations kept) it must still check clean and set exactly what each line promises.
std::string StarterScriptBytes() {
  std::string bytes;
  EXPECT_TRUE(ReadFile(TreeFolder("docs") + "/Vantorel.VTL", &bytes));
  return bytes;
}

std::string SwitchedOn(const std::string& bytes) {
  std::string on;
  for (const std::string& line : Lines(bytes)) {
    on += line.compare(0, 2, "; ") == 0 ? line.substr(2) : line;
    on += "\n";
  }
  return on;
}

// The text up to its line end, as a window spec or a section line is read from the block.
std::string LineAt(const char* text) {
  if (text == nullptr) return "(none)";
  return std::string(text, std::strcspn(text, "\r\n"));
}

struct StarterReading {
  int exitStatus;
  std::string findings;
  Settings settings;
  std::string monitor, firstStartLine, firstQuitLine;
};

StarterReading ReadStarter(const std::string& bytes) {
  StarterReading reading{};
  Report report;
  CheckScriptText(bytes, &report);
  reading.exitStatus = ExitStatus(report);
  reading.findings = SjisToUtf8(FormatReport(report, Verbosity::kDefault));
  ConvertedScript text = DecodeScriptFile(bytes.data(), bytes.size(), DetectScriptEncoding(bytes.data(), bytes.size()));
  EXPECT_NE(text.block, nullptr);
  if (text.block == nullptr) return reading;
  EXPECT_TRUE(HasScriptHeader(text.block));
  char lineBuffer[kPathSize];
  ReadScriptSettings(text.block, &reading.settings, lineBuffer);
  reading.monitor = LineAt(reading.settings.monitorSpec);
  reading.firstStartLine = LineAt(reading.settings.startSection);
  reading.firstQuitLine = LineAt(reading.settings.quitSection);
  FreeScriptText(text.block);
  return reading;
}

TEST(VtlcheckExamples, TheStarterScriptDoesNothingButCount) {
  StarterReading shipped = ReadStarter(StarterScriptBytes());
  EXPECT_EQ(shipped.exitStatus, 0) << shipped.findings;
  EXPECT_EQ(shipped.firstStartLine, "(none)");
  EXPECT_EQ(shipped.firstQuitLine, "(none)");
  EXPECT_EQ(shipped.monitor, "(none)");
  EXPECT_EQ(shipped.settings.timeLimit, 0u);
  EXPECT_EQ(shipped.settings.reportInterval, 0u);
}

TEST(VtlcheckExamples, TheStarterScriptSwitchedOnSetsWhatItsCommentsSay) {
  std::string bytes = StarterScriptBytes();
  std::string on = SwitchedOn(bytes);
  ASSERT_NE(on, bytes) << "no optional line found";
  StarterReading reading = ReadStarter(on);
  EXPECT_EQ(reading.exitStatus, 0) << reading.findings << on;
  EXPECT_EQ(reading.settings.position.x, 100);
  EXPECT_EQ(reading.settings.position.y, 100);
  EXPECT_EQ(reading.settings.reportInterval, 1800u);  // 30:00
  EXPECT_EQ(reading.settings.timeLimit, 3600u);       // 1:00:00
  EXPECT_EQ(reading.settings.avoidState, kAvoidOn);
  EXPECT_EQ(reading.monitor, "Notepad");
  EXPECT_EQ(reading.firstStartLine, "notepad.exe");
  EXPECT_EQ(reading.firstQuitLine, "/0Notepad");
}

}  // namespace
