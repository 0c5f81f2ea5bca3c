/*
 * Checks how one setting is written back into a script's text while the rest of the text stays as
 * it was. FormatKeyValue turns the settings into a value, and PlanKeyLineEdit turns key and value
 * into an edit: a start, a length to replace and the new text. WriteBack applies that edit to a
 * string, so the cases can compare whole scripts. PositionAfterEdit takes the same start and
 * lengths to move a caret along, and CharacterOffset turns a byte offset into a character count.
 */
#include "script/key_line_edit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "script/settings.h"

namespace {

const std::string kTemplate =
    "Vantorel\r\n:位置:\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n";

// What the edit control holds after the write-back.
std::string WriteBack(const std::string& text, const char* key, const char* value) {
  KeyLineEdit edit;
  PlanKeyLineEdit(text.c_str(), key, value, &edit);
  std::string result = text;
  // Start and length count bytes of the Shift-JIS text; a length of 0 makes the edit a pure
  // insertion.
  result.replace(edit.start, edit.length, edit.text);
  return result;
}

struct Case {
  const char* name;
  std::string text;
  const char* key;
  const char* value;
  std::string expected;
};

// The last line that begins with the full key, both colons included, is replaced, in whichever
// section it stands. With no such line, a new one goes in directly after the header line, and a
// text without any line feed first gets a CR LF to end its header.
TEST(PlanKeyLineEdit, RewritesOrInsertsTheKeyLine) {
  const std::string filler(130, 'x');
  const std::string longHeader = "Vantorel" + std::string(140, 'a');
  // The key line then starts at offset 121 and its six key bytes fill 121 to 126, so the second
  // colon falls on byte 126.
  const std::string straddle = "Vantorel\r\n;" + std::string(108, 'c') + "\r\n";  // 121 bytes
  const Case cases[] = {
      {"template after a move", kTemplate, kKeyPosition, "120,-8",
       "Vantorel\r\n:位置:120,-8\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n"},
      {"no position line", "Vantorel\r\n:警告:10\r\n", kKeyPosition, "5,6",
       "Vantorel\r\n:位置:5,6\r\n:警告:10\r\n"},
      {"position line far down", "Vantorel\r\n;" + filler + "\r\n:位置:1,1\r\n", kKeyPosition, "7,8",
       "Vantorel\r\n;" + filler + "\r\n:位置:7,8\r\n"},
      {"key line across byte 126", straddle + ":位置:100,200\r\n", kKeyPosition, "4,4",
       straddle + ":位置:4,4\r\n"},
      {"longer key name", "Vantorel\r\n:位置情報:1,2\r\n:回避:\r\n", kKeyPosition, "30,40",
       "Vantorel\r\n:位置:30,40\r\n:回避:\r\n"},
      {"avoidance on", "Vantorel\r\n:位置:1,1\r\n:回避:\r\n", kKeyAvoid, "ON",
       "Vantorel\r\n:位置:1,1\r\n:回避:ON\r\n"},
      {"avoidance off", "Vantorel\r\n:回避:ON\r\n", kKeyAvoid, "", "Vantorel\r\n:回避:\r\n"},
      {"Japanese text before the line", "Vantorel\r\n；日本語の説明です\r\n:位置:0,0\r\nnotepad\r\n",
       kKeyPosition, "-3,200", "Vantorel\r\n；日本語の説明です\r\n:位置:-3,200\r\nnotepad\r\n"},
      {"last line without CR LF", "Vantorel\r\n:位置:9,9", kKeyPosition, "1,2",
       "Vantorel\r\n:位置:1,2"},
      {"LF without CR", "Vantorel\n:位置:9,9\nx", kKeyPosition, "1,2", "Vantorel\n:位置:1,2\nx"},
      {"the last line of the key is the one read", "Vantorel\r\n:位置:1,1\r\n:位置:2,2\r\n", kKeyPosition,
       "3,3", "Vantorel\r\n:位置:1,1\r\n:位置:3,3\r\n"},
      {"a key line in the quit section counts", "Vantorel\r\n:回避:\r\n:終了:\r\n:回避:ON\r\n", kKeyAvoid,
       "", "Vantorel\r\n:回避:\r\n:終了:\r\n:回避:\r\n"},
      {"a lone CR stays in the line", "Vantorel\r\n:位置:1,1\rtail\r\n", kKeyPosition, "3,3",
       "Vantorel\r\n:位置:3,3\r\n"},
      {"the header line is never a key line", ":位置:1,1\r\nx\r\n", kKeyPosition, "3,3",
       ":位置:1,1\r\n:位置:3,3\r\nx\r\n"},
      {"key not at the line start", "Vantorel\r\n :位置:1,1\r\n", kKeyPosition, "3,3",
       "Vantorel\r\n:位置:3,3\r\n :位置:1,1\r\n"},
      {"line shorter than a key", "Vantorel\r\n:位", kKeyPosition, "3,3",
       "Vantorel\r\n:位置:3,3\r\n:位"},
      {"a key line without its second colon", "Vantorel\r\n:位置\r\n", kKeyPosition, "3,3",
       "Vantorel\r\n:位置:3,3\r\n"},
      {"a key line after an empty line", "Vantorel\r\nnotepad\r\n\r\n:終了:\r\n:回避:ON\r\n", kKeyAvoid, "",
       "Vantorel\r\nnotepad\r\n\r\n:終了:\r\n:回避:\r\n"},
      {"no line feed: a line of its own at the end", "Vantorel", kKeyPosition, "1,2",
       "Vantorel\r\n:位置:1,2\r\n"},
      {"a long header without line feed", longHeader, kKeyPosition, "1,2", longHeader + "\r\n:位置:1,2\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteBack(c.text, c.key, c.value), c.expected) << c.name;
  }
}

// Start 10 is the header's 8 bytes and its CR LF. Length 11 is 6 bytes of key and 5 of "12,34";
// the line's own CR LF stays outside the edit, so the new text brings none.
TEST(PlanKeyLineEdit, ReplacesTheLineWithoutItsCrLf) {
  KeyLineEdit edit;
  PlanKeyLineEdit("Vantorel\r\n:位置:12,34\r\n", kKeyPosition, "1,1", &edit);
  EXPECT_EQ(edit.start, 10u);
  EXPECT_EQ(edit.length, 11u);
  EXPECT_STREQ(edit.text, ":位置:1,1");
}

// Up to the start a position stays. Inside the old line it keeps its distance from the start, but
// no more than the new length: 28 is 8 in, cut to 6, giving 26. From the old end on it shifts by
// the difference in length: 50 - 10 + 6 = 46.
TEST(PositionAfterEdit, KeepsTheCaretOnItsText) {
  struct PositionCase {
    const char* name;
    std::size_t position;
    std::size_t expected;
  };
  // The edit replaces 10 units from 20 on with 6.
  const PositionCase cases[] = {
      {"before the line", 5, 5},        {"at the line start", 20, 20},
      {"inside, within the new line", 24, 24}, {"inside, beyond the new line", 28, 26},
      {"at the old line end", 30, 26},  {"after the line", 50, 46},
  };
  for (const PositionCase& c : cases) {
    EXPECT_EQ(PositionAfterEdit(c.position, 20, 10, 6), c.expected) << c.name;
  }
  // With nothing replaced, 20 is both the start and the old end; the rule for the start has to
  // win.
  EXPECT_EQ(PositionAfterEdit(20, 20, 0, 8), 20u) << "a caret at the insertion point stays before the new line";
  EXPECT_EQ(PositionAfterEdit(21, 20, 0, 8), 29u) << "text after an insertion moves with it";
  // The old end counts as behind the line: 30 - 10 + 14 = 34. Keeping the distance from the start
  // would leave the caret at 30, inside the longer line.
  EXPECT_EQ(PositionAfterEdit(30, 20, 10, 14), 34u) << "a caret at the end of a line that grew stays at its end";
}

// The key picks which field is written. Both kAvoidOn and kAvoidSunk give "ON"; kAvoidOff gives an
// empty value, which leaves the key line in the script with nothing behind its second colon.
TEST(FormatKeyValue, PositionAndAvoidance) {
  struct ValueCase {
    const char* key;
    Point32 position;
    std::int32_t avoidState;
    const char* expected;
  };
  const ValueCase cases[] = {
      {kKeyPosition, {120, -8}, kAvoidOff, "120,-8"},
      {kKeyPosition, {0, 0}, kAvoidOff, "0,0"},
      {kKeyPosition, {INT_MIN, INT_MAX}, kAvoidOn, "-2147483648,2147483647"},
      {kKeyAvoid, {0, 0}, kAvoidOn, "ON"},
      {kKeyAvoid, {0, 0}, kAvoidSunk, "ON"},
      {kKeyAvoid, {0, 0}, kAvoidOff, ""},
  };
  for (const ValueCase& c : cases) {
    Settings settings{};
    settings.position = c.position;
    settings.avoidState = c.avoidState;
    char value[kKeyValueSize];
    FormatKeyValue(c.key, settings, value, sizeof value);
    EXPECT_STREQ(value, c.expected) << c.expected;
  }
}

// Two 11-character numbers with their comma, inserted behind a header without line feed, need a CR
// LF on both sides: 2 + 6 + 23 + 2 = 33 bytes, and the NUL, must fit in edit.text.
TEST(PlanKeyLineEdit, LongestLineFits) {
  KeyLineEdit edit;
  PlanKeyLineEdit("Vantorel", kKeyPosition, "-2147483648,-2147483648", &edit);
  EXPECT_EQ(std::string(edit.text), "\r\n:位置:-2147483648,-2147483648\r\n");
}

TEST(CharacterOffset, CountsADoubleByteCharacterOnce) {
  const std::string text = "日本\r\n:P:1,1";
  // Two double-byte characters and the CR LF take 6 bytes but count as 4 characters; the six
  // single-byte ones after them make 10 at byte 12.
  EXPECT_EQ(CharacterOffset(text.c_str(), 6), 4u);
  EXPECT_EQ(CharacterOffset(text.c_str(), 12), 10u);
  EXPECT_EQ(CharacterOffset("abc", 2), 2u);
  EXPECT_EQ(CharacterOffset("a\x88", 2), 2u);  // a lead byte without its second byte
}

}  // namespace
