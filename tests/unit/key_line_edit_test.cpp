#include "script/key_line_edit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "script/settings.h"

namespace {

const std::string kTemplate =
    "Vantorel\r\n:位置:\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n";

// What the edit control holds after the write-back: the plan is made over the first 126
// bytes, as WM_GETTEXT with 127 gives them, and applied to the whole text.
std::string WriteBack(const std::string& text, const char* key, const char* value) {
  std::string excerpt = text.substr(0, kWriteBackExcerptSize - 1);
  KeyLineEdit edit;
  PlanKeyLineEdit(excerpt.c_str(), excerpt.size() == text.size(), key, value, &edit);
  std::string result = text;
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

TEST(PlanKeyLineEdit, RewritesOrInsertsTheKeyLine) {
  const std::string filler(130, 'x');
  const std::string longHeader = "Vantorel" + std::string(140, 'a');
  const std::string cutHeader = "Vantorel" + std::string(117, 'a') + "日";
  const std::string lateKeyLine = "Vantorel\r\n;" + std::string(108, 'c') + "\r\n";  // 121 bytes
  const Case cases[] = {
      {"template after a move", kTemplate, kKeyPosition, "120,-8",
       "Vantorel\r\n:位置:120,-8\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n"},
      {"no position line", "Vantorel\r\n:警告:10\r\n", kKeyPosition, "5,6",
       "Vantorel\r\n:位置:5,6\r\n:警告:10\r\n"},
      {"position line beyond 126 bytes", "Vantorel\r\n;" + filler + "\r\n:位置:1,1\r\n", kKeyPosition,
       "7,8", "Vantorel\r\n:位置:7,8\r\n;" + filler + "\r\n:位置:1,1\r\n"},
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
      {"first match wins", "Vantorel\r\n:位置:1,1\r\n:位置:2,2\r\n", kKeyPosition, "3,3",
       "Vantorel\r\n:位置:3,3\r\n:位置:2,2\r\n"},
      {"key not at the line start", "Vantorel\r\n :位置:1,1\r\n", kKeyPosition, "3,3",
       "Vantorel\r\n:位置:3,3\r\n :位置:1,1\r\n"},
      {"line shorter than a key", "Vantorel\r\n:位", kKeyPosition, "3,3",
       "Vantorel\r\n:位置:3,3\r\n:位"},
      {"no line feed: a line of its own at the end", "Vantorel", kKeyPosition, "1,2",
       "Vantorel\r\n:位置:1,2\r\n"},
      {"no line feed in the excerpt", longHeader, kKeyPosition, "1,2",
       longHeader.substr(0, 126) + "\r\n:位置:1,2\r\n" + longHeader.substr(126)},
      {"excerpt ends inside a double-byte character", cutHeader, kKeyPosition, "1,2",
       cutHeader.substr(0, 125) + "\r\n:位置:1,2\r\n日"},
      {"key line cut by the excerpt", lateKeyLine + ":位置:100,200\r\n", kKeyPosition, "4,4",
       "Vantorel\r\n:位置:4,4\r\n" + lateKeyLine.substr(10) + ":位置:100,200\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteBack(c.text, c.key, c.value), c.expected) << c.name;
  }
}

TEST(PlanKeyLineEdit, ReplacesTheLineWithoutItsCrLf) {
  KeyLineEdit edit;
  PlanKeyLineEdit("Vantorel\r\n:位置:12,34\r\n", true, kKeyPosition, "1,1", &edit);
  EXPECT_EQ(edit.start, 10u);
  EXPECT_EQ(edit.length, 11u);
  EXPECT_STREQ(edit.text, ":位置:1,1");
}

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

TEST(PlanKeyLineEdit, LongestLineFits) {
  KeyLineEdit edit;
  PlanKeyLineEdit("Vantorel", true, kKeyPosition, "-2147483648,-2147483648", &edit);
  EXPECT_EQ(std::string(edit.text), "\r\n:位置:-2147483648,-2147483648\r\n");
}

TEST(CharacterOffset, CountsADoubleByteCharacterOnce) {
  const std::string text = "日本\r\n:P:1,1";
  EXPECT_EQ(CharacterOffset(text.c_str(), 6), 4u);
  EXPECT_EQ(CharacterOffset(text.c_str(), 12), 10u);
  EXPECT_EQ(CharacterOffset("abc", 2), 2u);
  EXPECT_EQ(CharacterOffset("a\x88", 2), 2u);  // a lead byte without its second byte
}

}  // namespace
