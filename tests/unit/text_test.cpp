/*
 * Checks how script text is split into lines, how typed durations and points become numbers, and
 * how elapsed seconds become a caption. The line tests advance one cursor through a text until a
 * negative length marks its end. The formatting tests count bytes, so they rest on the Shift-JIS
 * literals that the last test confirms.
 */
#include "script/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ReadLine {
  int length;
  std::string text;
};

// The closing negative result is kept as the last entry, so a text of four lines gives five. The
// buffer is reused, hence the copy of each text.
std::vector<ReadLine> ReadAll(const char* text, std::size_t capacity, const char** end) {
  std::vector<ReadLine> lines;
  const char* cursor = text;
  std::vector<char> buffer(capacity);
  for (;;) {
    int n = ReadScriptLine(&cursor, buffer.data(), capacity);
    lines.push_back({n, buffer.data()});
    if (n < 0) break;
  }
  *end = cursor;
  return lines;
}

TEST(ReadScriptLine, SplitsCrLfAndLfAndKeepsALoneCr) {
  const char text[] = "A\r\n\r\nB\nX\r";
  const char* end = nullptr;
  std::vector<ReadLine> lines = ReadAll(text, 260, &end);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].length, 1);
  EXPECT_EQ(lines[0].text, "A");
  EXPECT_EQ(lines[1].length, 0);
  EXPECT_EQ(lines[2].text, "B");
  EXPECT_EQ(lines[3].length, 2);  // only a CR before an LF is dropped
  EXPECT_EQ(lines[3].text, "X\r");
  EXPECT_EQ(lines[4].length, -1);
  // The end must also empty the buffer, or the previous line's "X\r" would show here.
  EXPECT_EQ(lines[4].text, "");
  EXPECT_EQ(end, text + sizeof text - 1);  // the cursor rests on the NUL
}

TEST(ReadScriptLine, EmptyTextAndLeadingEmptyLine) {
  const char* end = nullptr;
  EXPECT_EQ(ReadAll("", 260, &end)[0].length, -1);
  std::vector<ReadLine> lines = ReadAll("\nZ", 260, &end);
  EXPECT_EQ(lines[0].length, 0);
  EXPECT_EQ(lines[1].text, "Z");
}

// Eight bytes hold seven characters and the NUL. The cursor still skips the rest of the line, so
// the cut part isn't read as a line of its own.
TEST(ReadScriptLine, CutsALongLineButReportsItsFullLength) {
  std::string text(300, 'q');
  text += "\r\nnext";
  const char* cursor = text.c_str();
  char out[8];
  EXPECT_EQ(ReadScriptLine(&cursor, out, sizeof out), 300);
  EXPECT_EQ(std::string(out), "qqqqqqq");
  EXPECT_EQ(std::string(cursor), "next");
}

// Slots fill from the left and the last is seconds: "1:30" is 1 * 60 + 30 = 90. Other characters
// between digits are skipped, and a third colon opens no slot, so "2:3:4:5" ends in 45 seconds.
TEST(ParseValue, ReadsDurationsPointsAndJoinedRuns) {
  struct Case {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"1:00:00", 3600},
      {"10:00", 600},
      {"45", 45},
      {"1:30", 90},
      {"1 2", 12},
      {"1  2", 12},
      {"1m2", 12},
      {"", 0},
      {"abc", 0},
      {"-5", 0 - 5},
      {"３０", 0},  // full-width digits are no digits
      {"2:3:4:5", ParseValue("2:3:45")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseValue(c.text), c.expected) << "text: " << c.text;
  }
}

TEST(ParseValue, PacksAPointIntoTwoSixteenBitHalves) {
  std::uint32_t v = static_cast<std::uint32_t>(ParseValue("100,200"));
  EXPECT_EQ(v & 0xFFFF, 100u);
  EXPECT_EQ(v >> 16, 200u);
  // The negative x must not borrow from y: plain 50 * 65536 - 100 would leave 49 in the upper
  // half.
  v = static_cast<std::uint32_t>(ParseValue("-100,50"));
  EXPECT_EQ(static_cast<std::int16_t>(v & 0xFFFF), -100);
  EXPECT_EQ(static_cast<std::int16_t>(v >> 16), 50);
  // A colon after a comma goes to the hours slot, not beyond.
  EXPECT_EQ(ParseValue("1,2:3"), (1 * 60 + 0) * 60 + 3);
}

TEST(FormatElapsed, PadsHoursToThreePlacesAndNeverCutsThem) {
  char out[32];
  struct Case {
    std::uint32_t seconds;
    const char* text;
  } cases[] = {
      {0, "  0：00：00"},
      {605, "  0：10：05"},
      {100 * 3600, "100：00：00"},
      {1000 * 3600, "1000：00：00"},
      {0xFFFFFFFFu, "1193046：28：15"},
  };
  for (const Case& c : cases) {
    int n = FormatElapsed(out, sizeof out, c.seconds);
    EXPECT_EQ(std::string(out), c.text);
    EXPECT_EQ(n, static_cast<int>(std::string(c.text).size()));
  }
}

TEST(FormatElapsed, ACutTextKeepsWholeCharactersAndTellsTheFullLength) {
  char out[8];
  // The fill makes a write past the stated capacity of 5 visible at out[5].
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(FormatElapsed(out, 5, 605), 11);
  EXPECT_STREQ(out, "  0");  // the colon's two bytes do not fit beside the NUL
  EXPECT_EQ(out[5], 'x');
}

TEST(Charset, NarrowLiteralsAreShiftJis) {
  // The build turns UTF-8 sources into Shift-JIS literals.
  const unsigned char colon[] = "：";
  EXPECT_EQ(colon[0], 0x81);
  EXPECT_EQ(colon[1], 0x46);
  EXPECT_EQ(colon[2], 0);
}

}  // namespace
