// Scripts of tens and hundreds of kilobytes in the editor pane of the real program: the pane
// shows all of the file, and an edit typed into it, applied and saved, changes only its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

// A script of at least `bytes` bytes: the header, a position where the open pane fits, and
// comment lines, each numbered so that no two are alike, of Japanese text and of ASCII text
// (more characters to the kilobyte).
std::vector<std::string> LargeScriptLines(std::size_t bytes) {
  std::vector<std::string> lines = {"Vantorel", ":位置:100,50", ":回避:"};
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  for (int number = 1; size < bytes; ++number) {
    char count[16];
    std::snprintf(count, sizeof count, "%06d", number);
    lines.push_back(number % 2 != 0 ? std::string("；予定表の能書き、ソフトの説明 第") + count + "行：十申構表予"
                                    : std::string("; line ") + count + ": notes on the day's plan, kept as typed");
    size += lines.back().size() + 2;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Where two texts part, for a message that does not print hundreds of kilobytes.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  if (at == expected.size() && at == actual.size()) return "equal";
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         ", first difference at byte " + std::to_string(at);
}

LRESULT Query(HWND window, UINT message, WPARAM wParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, message, wParam, 0, SMTO_ABORTIFHUNG, 1000, &result);
  return static_cast<LRESULT>(result);
}

// A key typed at the start of line `line` (counted from 0), as the user types it there.
bool TypeAtLineStart(HWND editor, int line, char key) {
  const LRESULT start = Query(editor, EM_LINEINDEX, static_cast<WPARAM>(line));
  if (start < 0) return false;
  DWORD_PTR result = 0;
  SendMessageTimeoutA(editor, EM_SETSEL, static_cast<WPARAM>(start), start, SMTO_ABORTIFHUNG, 1000, &result);
  PostMessageA(editor, WM_CHAR, static_cast<WPARAM>(key), 1);
  return WaitUntil([&] { return Query(editor, EM_GETMODIFY) != 0; });
}

TEST(LargeScriptE2e, ThePaneHoldsTheWholeScriptAndASavedEditKeepsEveryOtherLine) {
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  const Case cases[] = {{"予定表40.VTL", 40 * 1024}, {"能書き70.VTL", 70 * 1024}, {"ソフト表300.VTL", 300 * 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string script = folder.File(c.name);
    std::vector<std::string> lines = LargeScriptLines(c.bytes);
    WriteFileBytes(script, Joined(lines));
    Program program(script);
    ASSERT_NE(program.timer, nullptr);

    HWND editor = OpenPane(program.timer);
    ASSERT_NE(editor, nullptr) << "no pane opened";
    const std::string shown = WindowText(editor);
    EXPECT_TRUE(shown == Joined(lines)) << FirstDifference(Joined(lines), shown);
    if (c.bytes > 200 * 1024) SaveScreenshot("large-script-pane");

    // Past the edit control's usual limit of typed text, in the middle of the script.
    const int middle = static_cast<int>(lines.size() / 2);
    ASSERT_TRUE(TypeAtLineStart(editor, middle, ';')) << "the typed key was refused";
    lines[middle] = ";" + lines[middle];
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_APPLY)));
    ASSERT_TRUE(WaitUntil([&] { return Query(editor, EM_GETMODIFY) == 0; })) << "not applied";
    ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script) == Joined(lines); }))
        << FirstDifference(Joined(lines), ReadFileBytes(script));
    EXPECT_TRUE(OwnedBoxes(program.timer).empty());
  }
}

}  // namespace
}  // namespace e2e
