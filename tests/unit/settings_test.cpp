/*
 * Checks how a script's text becomes settings, how a window corner is kept within an area, and
 * where a string message goes in a path-sized buffer. The parsing tests go through ReadSettings,
 * which starts from the nonzero values of Stale, so a field the parser clears can be told from one
 * it leaves alone. Section, monitor and log settings are pointers into the script's text, so the
 * tests that find one keep the text in a named string and compare addresses, not contents. The
 * last test pins the bytes of the key names and the title.
 */
#include "script/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/program_names.h"
#include "window/string_message.h"

namespace {

// String 17 of the string table.
const char kTemplate[] =
    "Vantorel\r\n:位置:\r\n:警告:\r\n:時限:\r\n:回避:\r\n:監視:\r\n:起動:\r\n\r\n:終了:\r\n";

// Settings as a previous script could have left them.
Settings Stale() {
  // Static because the returned Settings keeps pointers to it, which must stay valid after the
  // call.
  static const char stale[] = "old";
  const SessionKeys staleSession{{300}, 1, 60, 3600, kCountClock};
  const SupervisionKeys staleSupervision{"pbkdf2-sha256$1$00$00", kResumeDaily, 0};
  return Settings{{7, 9}, 60, 120, kAvoidSunk, stale, stale, stale, staleSession, staleSupervision, stale};
}

// The settings after a read, with the parser's return value: true once a position line was met,
// even one with an empty value.
struct Read {
  Settings settings;
  bool positionRead;
};

// The line buffer is gone when this returns, so a setting that pointed into it instead of into the
// text would dangle. The text itself must outlive the returned Read.
Read ReadSettings(const char* text) {
  Read read{Stale(), false};
  char lineBuffer[kPathSize];
  read.positionRead = ReadScriptSettings(text, &read.settings, lineBuffer);
  return read;
}

// An empty position value counts as 0,0 and replaces the stale 7,9. The other stale values checked
// here must go too, whether their key is empty or, like the log key, absent.
TEST(ReadScriptSettings, TemplateGivesOriginAndNothingElse) {
  Read read = ReadSettings(kTemplate);
  EXPECT_TRUE(read.positionRead);
  EXPECT_EQ(read.settings.position.x, 0);
  EXPECT_EQ(read.settings.position.y, 0);
  EXPECT_EQ(read.settings.reportInterval, 0u);
  EXPECT_EQ(read.settings.timeLimit, 0u);
  EXPECT_EQ(read.settings.avoidState, kAvoidOff);
  EXPECT_EQ(read.settings.startSection, nullptr);  // closed by the empty line
  EXPECT_EQ(read.settings.quitSection, nullptr);   // end of text
  EXPECT_EQ(read.settings.monitorSpec, nullptr);
  EXPECT_EQ(read.settings.logSpec, nullptr);  // no log key: nothing is logged
}

// The log key's value in the text, empty included (the log beside the script); the last line wins.
TEST(ReadScriptSettings, LogKeyPointsAtItsValue) {
  const std::string text = "Vantorel\r\n:記録:共有\\教室.csv\r\n:時限:10\r\n";
  EXPECT_EQ(ReadSettings(text.c_str()).settings.logSpec, text.c_str() + text.find("共有"));
  const std::string later = text + ":記録:\r\n";
  // An empty value is not null: the pointer lands on the closing "\r", two bytes before the end of
  // the text. That keeps an empty log key apart from a missing one.
  EXPECT_EQ(ReadSettings(later.c_str()).settings.logSpec, later.c_str() + later.size() - 2);
  const std::string noColon = "Vantorel\n:記録";
  // With no second colon the value is the text's terminating NUL.
  EXPECT_EQ(ReadSettings(noColon.c_str()).settings.logSpec, noColon.c_str() + noColon.size());
}

TEST(ReadScriptSettings, FindsSectionsAndMonitorInsideTheText) {
  // Line ends are mixed on purpose, and what follows the start key's second colon is not part of
  // the section. The search for "Notepad" is case-sensitive, so it finds the monitor value, not
  // the program line.
  const std::string text =
      "Vantorel extra words\r\n:監視:Notepad,*メモ帳\r\n:警告:10:00\r\n:時限:1:00:00\r\n"
      ":起動:ignored\r\nnotepad.exe\r\n\r\n:終了:\nW 500\n";
  Read read = ReadSettings(text.c_str());
  EXPECT_FALSE(read.positionRead);
  EXPECT_EQ(read.settings.position.x, 7);  // no position line: the window stays
  EXPECT_EQ(read.settings.position.y, 9);
  EXPECT_EQ(read.settings.reportInterval, 600u);
  EXPECT_EQ(read.settings.timeLimit, 3600u);
  EXPECT_EQ(read.settings.avoidState, kAvoidOff);
  EXPECT_EQ(read.settings.monitorSpec, text.c_str() + text.find("Notepad"));
  EXPECT_EQ(read.settings.startSection, text.c_str() + text.find("notepad.exe"));
  EXPECT_EQ(read.settings.quitSection, text.c_str() + text.find("W 500"));
}

TEST(ReadScriptSettings, LaterLinesOfAKeyWin) {
  const std::string text =
      "Vantorel\n:時限:10\n:位置:1,2\n:時限:20\n:回避:ON\n:位置:3,4\n:回避:\n"
      ":監視:First\n:監視:Second\n:監視:\n"
      ":起動:\nA\n:起動:\n\n:終了:\nB\n:終了:\n\t\n:起動:\nC\n:起動:";
  Read read = ReadSettings(text.c_str());
  EXPECT_EQ(read.settings.timeLimit, 20u);
  EXPECT_EQ(read.settings.position.x, 3);
  EXPECT_EQ(read.settings.position.y, 4);
  // Unlike an empty monitor value, an empty avoid value does count: it undoes the ON before it.
  EXPECT_EQ(read.settings.avoidState, kAvoidOff);
  // An empty monitor value sets nothing, so the last non-empty one stays.
  EXPECT_EQ(read.settings.monitorSpec, text.c_str() + text.find("Second"));
  // A later start or quit line without a usable next line (empty, control byte, end of the
  // text) leaves the section of the earlier one.
  EXPECT_EQ(read.settings.startSection, text.c_str() + text.find("C\n"));
  EXPECT_EQ(read.settings.quitSection, text.c_str() + text.find("B\n"));
}

// Two characters are four bytes in Shift_JIS. The rest of a longer name is skipped up to the
// second colon, so the value of the report line is 90.
TEST(ReadScriptSettings, OnlyTheFirstTwoCharactersOfANameCount) {
  Read read = ReadSettings("Vantorel\n:位置情報:10,20\n:警告時間:90\n:時限です5\n:他:5\n");
  EXPECT_TRUE(read.positionRead);
  EXPECT_EQ(read.settings.position.x, 10);
  EXPECT_EQ(read.settings.position.y, 20);
  EXPECT_EQ(read.settings.reportInterval, 90u);
  EXPECT_EQ(read.settings.timeLimit, 0u);  // no second colon: empty value
}

// The first line is passed over whatever it holds, and the lines after it are read even though it
// is no valid header. Checking the header is left to HasScriptHeader.
TEST(ReadScriptSettings, TheHeaderLineIsNeverAKeyLine) {
  Read read = ReadSettings(":位置:5,5\n:警告:30\n");
  EXPECT_FALSE(read.positionRead);
  EXPECT_EQ(read.settings.reportInterval, 30u);
}

// 'O' is 0x4F and '1' is 0x31, both odd; '0' and '2' are even. The "\r" ending each line is odd as
// well (0x0D), so the empty value is off only if the line end is not taken for its first byte.
TEST(ReadScriptSettings, AvoidIsOnForAnOddFirstByte) {
  struct Case {
    const char* line;
    std::int32_t avoidState;
  } cases[] = {
      {":回避:ON", kAvoidOn}, {":回避:1", kAvoidOn},  {":回避:0", kAvoidOff},
      {":回避:", kAvoidOff},  {":回避", kAvoidOff},   {":回避:2", kAvoidOff},
  };
  for (const Case& c : cases) {
    std::string text = std::string("Vantorel\r\n") + c.line + "\r\n";
    EXPECT_EQ(ReadSettings(text.c_str()).settings.avoidState, c.avoidState) << c.line;
  }
}

// A space is enough to begin a section, a tab is not, and even another key line is accepted as the
// section's first line.
TEST(ReadScriptSettings, ASectionNeedsAPrintableNextLine) {
  struct Case {
    const char* after;  // what follows the start line
    bool section;
  } cases[] = {
      {"", false}, {"\r\n", false}, {"\r\n\r\nA", false}, {"\r\n\tA", false},
      {"\r\n A", true}, {"\r\nnotepad.exe", true}, {"\r\n:終了:", true},
  };
  for (const Case& c : cases) {
    std::string text = std::string("Vantorel\r\n:起動:") + c.after;
    Read read = ReadSettings(text.c_str());
    if (c.section) {
      // The header and its line break take ten bytes, so the search from 10 finds the break after
      // the start line; two bytes on, the section begins.
      EXPECT_EQ(read.settings.startSection, text.c_str() + text.find("\r\n", 10) + 2)
          << "after " << c.after;
    } else {
      EXPECT_EQ(read.settings.startSection, nullptr) << "after " << c.after;
    }
  }
}

// Each coordinate keeps its low 16 bits, read as signed: 40000 becomes -25536 and 65536 becomes 0.
TEST(ReadScriptSettings, PointHalvesAreSignedSixteenBits) {
  struct Case {
    const char* value;
    std::int32_t x, y;
  } cases[] = {
      {"40000,100", 40000 - 65536, 100},
      {"-100,50", -100, 50},
      {"100,-20", 100, -20},
      {"65536,1", 0, 1},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    std::string text = std::string("Vantorel\n:位置:") + c.value + "\n";
    Read read = ReadSettings(text.c_str());
    EXPECT_EQ(read.settings.position.x, c.x) << c.value;
    EXPECT_EQ(read.settings.position.y, c.y) << c.value;
  }
}

// The line is longer than the line buffer, yet the report key on the next line must still be
// recognised.
TEST(ReadScriptSettings, MonitorValueOfAnOverlongLineStillPointsIntoTheText) {
  std::string text = "Vantorel\n:監視:" + std::string(400, 'A') + "\n:警告:5\n";
  Read read = ReadSettings(text.c_str());
  EXPECT_EQ(read.settings.monitorSpec, text.c_str() + text.find('A'));
  EXPECT_EQ(read.settings.reportInterval, 5u);
}

TEST(HasScriptHeader, ComparesTheFirstEightBytesExactly) {
  EXPECT_TRUE(HasScriptHeader("Vantorel"));
  EXPECT_TRUE(HasScriptHeader("Vantorel and more\r\n"));
  EXPECT_FALSE(HasScriptHeader("Vantore"));
  EXPECT_FALSE(HasScriptHeader("vantorel"));
  EXPECT_FALSE(HasScriptHeader(""));
}

// Bits 1, 2, 4 and 8 report the left, top, right and bottom rules, which can all apply at once. In
// the last case x goes from -45 to the left limit -40, then to the right limit 30 - 80 = -50, so
// left and top have to be applied before right and bottom.
TEST(ClampPointToArea, KeepsTheCornerWithinTheLimits) {
  struct Case {
    Point32 in;
    int left, top, right, bottom, caption;
    Point32 out;
    int applied;
  } cases[] = {
      {{100, 100}, 0, 0, 1024, 700, 20, {100, 100}, 0},
      {{-40, -10}, 0, 0, 1024, 700, 20, {-40, -10}, 0},     // exactly on the limits
      {{-41, -11}, 0, 0, 1024, 700, 20, {-40, -10}, 1 | 2},
      {{945, 681}, 0, 0, 1024, 700, 20, {944, 680}, 4 | 8},
      {{-5000, 9000}, 0, 0, 1024, 700, 20, {-40, 680}, 1 | 8},
      {{0, -200}, 1024, -100, 2048, 600, 21, {1024 - 42, -110}, 1 | 2},  // 21 / 2 is 10
      // Too narrow and too low: the limits cross and the right and bottom rules win.
      {{-45, -12}, 0, 0, 30, 5, 20, {-50, -15}, 1 | 2 | 4 | 8},
  };
  for (const Case& c : cases) {
    Point32 point = c.in;
    int applied = ClampPointToArea(&point, c.left, c.top, c.right, c.bottom, c.caption);
    EXPECT_EQ(applied, c.applied) << c.in.x << "," << c.in.y;
    EXPECT_EQ(point.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(point.y, c.out.y) << c.in.x << "," << c.in.y;
  }
}

// The room counts the NUL and is the smaller of 120 and what is left of the buffer's 260 bytes:
// after 11 characters 249 are left, giving 120; after 250 only 10.
TEST(StringMessagePlace, AppendsOnlyForTaskModalBoxesWithText) {
  struct Case {
    std::size_t textLength;
    std::uint32_t type;
    std::size_t offset, room;
  } cases[] = {
      {11, 0x52030, 11, 120},  // a failed launch: after the file field
      {0, 0x52030, 0, 120},    // empty field: the string alone
      {11, kDuplicateBoxType, 0, 120},  // second instance: replaces
      {11, kAboutBoxType, 0, 120},      // About: replaces
      {250, 0x52030, 250, 10}, // nine bytes and the NUL on the last byte
      {259, 0x52030, 259, 1},  // a full buffer keeps its text
  };
  for (const Case& c : cases) {
    char buffer[kPathSize];
    std::memset(buffer, 'f', c.textLength);
    buffer[c.textLength] = '\0';
    std::size_t room = 0;
    char* place = StringMessagePlace(buffer, c.type, &room);
    EXPECT_EQ(static_cast<std::size_t>(place - buffer), c.offset) << c.textLength << " " << c.type;
    EXPECT_EQ(room, c.room) << c.textLength << " " << c.type;
  }
}

// The search for the end must stop at the buffer's size. The last byte is then given up for the
// NUL.
TEST(StringMessagePlace, AnUnterminatedBufferStillLeavesRoomForTheNul) {
  char buffer[kPathSize];
  std::memset(buffer, 'f', sizeof buffer);
  std::size_t room = 0;
  char* place = StringMessagePlace(buffer, 0x52030, &room);
  EXPECT_EQ(place, buffer + kPathSize - 1);
  EXPECT_EQ(room, 1u);
}

// Read as unsigned, so that a byte such as 0x88 compares as 136 and not as a negative number where
// char is signed.
std::vector<int> Bytes(const char* text) {
  std::vector<int> bytes;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    bytes.push_back(*p);
  }
  return bytes;
}

// The expected bytes are written as numbers because the scripts in the tests above are literals
// too: if they and the keys were compiled in the same wrong charset, they could still match each
// other.
TEST(Charset, KeyNamesAndTitleAreShiftJisBytes) {
  struct Case {
    const char* text;
    std::vector<int> bytes;
  } cases[] = {
      {kKeyPosition, {0x88, 0xCA, 0x92, 0x75}}, {kKeyReport, {0x8C, 0x78, 0x8D, 0x90}},
      {kKeyLimit, {0x8E, 0x9E, 0x8C, 0xC0}},    {kKeyAvoid, {0x89, 0xF1, 0x94, 0xF0}},
      {kKeyMonitor, {0x8A, 0xC4, 0x8E, 0x8B}},  {kKeyStart, {0x8B, 0x4E, 0x93, 0xAE}},
      {kKeyQuit, {0x8F, 0x49, 0x97, 0xB9}},     {kKeyWarning, {0x97, 0x5C, 0x8D, 0x90}},
      {kKeyExtend, {0x89, 0x84, 0x92, 0xB7}},   {kKeyEndClock, {0x92, 0xE8, 0x8D, 0x8F}},
      {kKeyCountMode, {0x8C, 0x76, 0x8E, 0x9E}},
      {kProgramTitle, {0x81, 0x40, 'V', 'a', 'n', 't', 'o', 'r', 'e', 'l'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.text), c.bytes);
}

}  // namespace
