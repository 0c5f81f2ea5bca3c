// The checker's table of findings: one severity per code, patterns that fill as written, and
// the page's list of codes (docs/vtlcheck.md) naming exactly the table's codes and severities.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/unit/support/tree_files.h"
#include "vtlcheck/findings.h"
#include "vtlcheck/sjis_convert.h"

namespace {

// The page's word for each severity.
const char* SeverityWord(Severity severity) {
  switch (severity) {
    case Severity::kNote: return "情報";
    case Severity::kWarning: return "注意";
    case Severity::kError: return "エラー";
  }
  return "";
}

TEST(VtlcheckFindings, EachCodeHasOneSeverity) {
  std::map<std::string, Severity> seen;
  for (int i = 0; i < kFindingCount; ++i) {
    const FindingRule& rule = FindingRules()[i];
    auto [at, added] = seen.emplace(rule.code, rule.severity);
    EXPECT_TRUE(added || at->second == rule.severity) << rule.code << " has two severities";
  }
}

TEST(VtlcheckFindings, PatternsFillTheirPartsInPlace) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string> parts;
    const char* filled;
  };
  const Case cases[] = {
      {"{1}行目の{2}", {"12", "キー"}, "12行目のキー"},
      {"{2}と{1}", {"a", "b"}, "bとa"},
      {"{1}と{3}", {"a"}, "aと"},            // a part not given fills nothing
      {"{x} {} {0}", {"a"}, "{x} {} {0}"},  // only {1} to {9} are places
  };
  for (const Case& c : cases) EXPECT_EQ(SjisToUtf8(FillPattern(c.pattern, c.parts)), SjisToUtf8(c.filled)) << c.filled;
  // A double-byte character whose second byte is that of "{" (81 7B, "＋") stays whole.
  EXPECT_EQ(FillPattern("\x81\x7B" "1}", {"x"}), "\x81\x7B" "1}");
}

// Each row of the page's tables of findings: "| `code` | 種類 | ..." ("`a` / `b`" for two).
std::map<std::string, std::string> CodesOnThePage(const std::string& page) {
  std::map<std::string, std::string> codes;
  for (const std::string& line : Lines(page)) {
    if (line.rfind("| `", 0) != 0) continue;
    std::size_t cellEnd = line.find(" | ", 2);
    std::size_t kindEnd = line.find(" |", cellEnd + 3);
    if (cellEnd == std::string::npos || kindEnd == std::string::npos) continue;
    std::string kind = line.substr(cellEnd + 3, kindEnd - cellEnd - 3);
    std::string cell = line.substr(2, cellEnd - 2);
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      std::size_t close = cell.find('`', open + 1);
      codes[cell.substr(open + 1, close - open - 1)] = kind;
      open = close + 1;
    }
  }
  return codes;
}

TEST(VtlcheckFindings, ThePageListsEveryCodeWithItsSeverity) {
  std::string page;
  ASSERT_TRUE(ReadFile(TreeFolder("docs") + "/vtlcheck.md", &page));
  std::map<std::string, std::string> listed = CodesOnThePage(page);
  std::map<std::string, std::string> table;
  for (int i = 0; i < kFindingCount; ++i) {
    const FindingRule& rule = FindingRules()[i];
    table[rule.code] = SjisToUtf8(SeverityWord(rule.severity));
  }
  for (const auto& [code, kind] : table) {
    auto row = listed.find(code);
    if (row == listed.end()) {
      ADD_FAILURE() << code << " is not on the page";
    } else {
      EXPECT_EQ(row->second, kind) << code;
    }
  }
  for (const auto& [code, kind] : listed) EXPECT_TRUE(table.count(code) != 0) << code << " is on the page only";
}

}  // namespace
