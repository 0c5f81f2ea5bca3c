// The checker's page for users (vtlcheck.html in the zip) explains every finding the
// developers' list names, and no finding that list does not have: a code a user looks up
// is always there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/unit/support/tree_files.h"

namespace {

// The codes in the first cell of each table row: "| `code` |" or "| `a` / `b` |".
std::set<std::string> FindingCodes(const std::string& page) {
  std::set<std::string> codes;
  std::string text;
  EXPECT_TRUE(ReadFile(TreeFolder("docs") + "/" + page, &text)) << page;
  for (const std::string& line : Lines(text)) {
    if (line.compare(0, 3, "| `") != 0) continue;
    std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      std::size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      codes.insert(cell.substr(open + 1, close - open - 1));
      open = close + 1;
    }
  }
  return codes;
}

TEST(CheckerPage, ExplainsExactlyTheFindingsOfTheDevelopersList) {
  std::set<std::string> listed = FindingCodes("vtlcheck.md");
  std::set<std::string> explained = FindingCodes("vtlcheck-user.md");
  ASSERT_GT(listed.size(), 1u) << "no table read from docs/vtlcheck.md";
  for (const std::string& code : listed) EXPECT_EQ(explained.count(code), 1u) << "not explained to users: " << code;
  for (const std::string& code : explained) EXPECT_EQ(listed.count(code), 1u) << "no such finding: " << code;
}

}  // namespace
