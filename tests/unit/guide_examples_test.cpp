// The guide's script examples, taken out of the guide and checked as a user's script: those
// the guide shows as mistakes (```vtl-mistake) must warn, the others (```vtl) check clean.
// So the guide cannot drift from what the program and the checker do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/support/tree_files.h"
#include "vtlcheck/check.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

struct Example {
  int line;      // of the opening fence in the guide
  bool mistake;
  std::string script;  // UTF-8, as a user would save it
};

// The guide shows a TAB as "⇥"; a block without the header is a start-section fragment.
std::string AsScript(std::string text) {
  const std::string tabMark = u8"⇥";
  for (std::size_t at = text.find(tabMark); at != std::string::npos; at = text.find(tabMark, at + 1)) {
    text.replace(at, tabMark.size(), "\t");
  }
  if (text.compare(0, 8, "Vantorel") != 0 && text.compare(0, 8, "vantorel") != 0) {
    text = u8"Vantorel\n:起動:\n" + text;
  }
  return text;
}

// Fenced blocks whose info string is vtl or vtl-mistake, also indented inside list items.
std::vector<Example> ExamplesIn(const std::string& guide) {
  std::vector<Example> examples;
  std::string text;
  EXPECT_TRUE(ReadFile(guide, &text)) << guide;
  std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t indent = lines[i].find_first_not_of(' ');
    if (indent == std::string::npos || lines[i].compare(indent, 3, "```") != 0) continue;
    std::string info = lines[i].substr(indent + 3);
    std::size_t end = i + 1;
    std::string body;
    for (; end < lines.size() && lines[end].find("```") == std::string::npos; ++end) {
      body += lines[end].size() >= indent ? lines[end].substr(indent) : std::string();
      body += "\n";
    }
    if (info == "vtl" || info == "vtl-mistake") {
      examples.push_back({static_cast<int>(i + 1), info == "vtl-mistake", AsScript(body)});
    }
    i = end;
  }
  return examples;
}

TEST(GuideExamples, MistakesWarnAndTheRestCheckClean) {
  for (const char* name : {"guide.ja.md", "guide.en.md"}) {
    std::vector<Example> examples = ExamplesIn(TreeFolder("docs") + "/" + name);
    int mistakes = 0;
    for (const Example& example : examples) {
      Report report;
      CheckScriptText(example.script, &report);
      std::string findings = SjisToUtf8(FormatReport(report, Verbosity::kDefault));
      if (example.mistake) {
        ++mistakes;
        EXPECT_GE(ExitStatus(report), 1) << name << ":" << example.line << " is shown as a mistake\n" << example.script;
      } else {
        EXPECT_EQ(ExitStatus(report), 0) << name << ":" << example.line << "\n" << example.script << findings;
      }
    }
    // Guards the extraction itself: a guide whose fences it missed would pass unseen.
    EXPECT_GT(mistakes, 0) << name;
    EXPECT_GT(static_cast<int>(examples.size()) - mistakes, 0) << name;
  }
}

}  // namespace
