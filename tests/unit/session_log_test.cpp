// The session log's line: local times with their offset, RFC 4180 quoting of Japanese paths,
// UTF-8 with its byte-order mark, CR LF; and where the log lies beside a script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/session_log.h"

namespace {

// Milliseconds since 1601 of a few instants (seconds since 1970 from an independent calendar).
constexpr std::uint64_t kEpoch1970 = 11644473600000ull;
constexpr std::uint64_t kLeapDayEnd = 12596342399000ull;     // 2000-02-29T23:59:59Z
constexpr std::uint64_t kDecember18 = 13442027400000ull;     // 2026-12-18T00:30:00Z
constexpr std::uint64_t kJune30 = 13427305200000ull;         // 2026-06-30T15:00:00Z

TEST(SessionLogTime, LocalTimeWithItsOffset) {
  struct Case {
    std::uint64_t utc;
    std::int32_t offset;
    const char* text;
  } cases[] = {
      {kEpoch1970, 0, "1970-01-01T00:00:00+00:00"},
      {kLeapDayEnd, 0, "2000-02-29T23:59:59+00:00"},
      {kLeapDayEnd, 540, "2000-03-01T08:59:59+09:00"},
      {kDecember18, -300, "2026-12-17T19:30:00-05:00"},
      {kDecember18 + 999, 330, "2026-12-18T06:00:00+05:30"},
      {kJune30, 540, "2026-07-01T00:00:00+09:00"},
  };
  for (const Case& c : cases) {
    char text[26];
    FormatLocalTime(c.utc, c.offset, text);
    EXPECT_STREQ(c.text, text) << c.utc << " " << c.offset;
  }
}

SessionLogLine SampleLine(const char* path) {
  SessionLogLine line{};
  line.computer = "PC-01";
  line.user = "山田";
  line.scriptPath = path;
  line.startUtc = kDecember18;
  line.startOffset = 540;
  line.endUtc = kDecember18 + 3723 * 1000 + 400;
  line.endOffset = 540;
  line.countedSeconds = 3600;
  line.limitSeconds = 3600;
  line.endReason = "time limit";
  line.extensions = 2;
  line.reports = 6;
  line.refusedPasswords = 1;
  return line;
}

std::string Line(const SessionLogLine& line) {
  char out[4096];
  const std::ptrdiff_t length = FormatSessionLogLine(line, out, sizeof out);
  return length < 0 ? std::string("(failed)") : std::string(out, static_cast<std::size_t>(length));
}

TEST(SessionLogLine, FieldsInUtf8WithCrLf) {
  // The path's 表 and 予 have 0x5C as second byte in code page 932; in UTF-8 they are whole.
  EXPECT_EQ(std::string(u8"PC-01,山田,C:\\授業\\予定表.VTL,2026-12-18T09:30:00+09:00,"
                        u8"2026-12-18T10:32:03+09:00,3600,3723,時限,2,6,1,3600,3600\r\n"),
            Line(SampleLine("C:\\授業\\予定表.VTL")));
}

// A kept session's run goes on from an earlier count: the caption's count, and what this run used.
TEST(SessionLogLine, AKeptSessionsRunUsedTheCountLessWhereItWentOnFrom) {
  SessionLogLine line = SampleLine("C:\\a.VTL");
  line.countedBefore = 1000;
  EXPECT_NE(std::string::npos, Line(line).find(",3600,3723,")) << Line(line);
  EXPECT_NE(std::string::npos, Line(line).find(",3600,2600\r\n")) << Line(line);
  line.countedBefore = 3600;  // a start that found the time used up
  EXPECT_NE(std::string::npos, Line(line).find(",3600,0\r\n")) << Line(line);
}

// The clock set back while the program ran (a time server's correction, say).
TEST(SessionLogLine, AnEndBeforeTheStartGivesNoRealTime) {
  SessionLogLine line = SampleLine("C:\\a.VTL");
  line.endUtc = line.startUtc - 90 * 1000;
  EXPECT_NE(std::string::npos, Line(line).find(u8",3600,0,時限,")) << Line(line);
}

TEST(SessionLogLine, QuotesWhatHoldsCommasQuotesOrLineBreaks) {
  struct Case {
    const char* path;
    const char* field;  // UTF-8, as the line must carry it
  } cases[] = {
      {"C:\\a,b\\予定表.VTL", u8"\"C:\\a,b\\予定表.VTL\""},
      {"C:\\\"x\"\\ソ.VTL", u8"\"C:\\\"\"x\"\"\\ソ.VTL\""},
      {"C:\\能\r\n.VTL", u8"\"C:\\能\r\n.VTL\""},
      {"C:\\plain.VTL", u8"C:\\plain.VTL"},
  };
  for (const Case& c : cases) {
    const std::string line = Line(SampleLine(c.path));
    EXPECT_NE(std::string::npos, line.find(std::string(u8"山田,") + c.field + ",2026-12-18T09:30:00+09:00"))
        << line;
  }
}

TEST(SessionLogLine, EndReasonsAsTheLogSaysThem) {
  SessionLogLine line = SampleLine("C:\\a.VTL");
  line.endReason = nullptr;  // a close request from another program notes no reason of its own
  EXPECT_NE(std::string::npos, Line(line).find(u8",終了の要求,"));
  line.endReason = "exit entry";
  EXPECT_NE(std::string::npos, Line(line).find(u8",メニューの終了,"));
}

TEST(SessionLogLine, TooLittleRoomOrBadTextFails) {
  char small[40];
  EXPECT_EQ(-1, FormatSessionLogLine(SampleLine("C:\\a.VTL"), small, sizeof small));
  char out[4096];
  EXPECT_EQ(-1, FormatSessionLogLine(SampleLine("C:\\\x81"), out, sizeof out));  // a lead byte alone
}

TEST(SessionLogHeader, ByteOrderMarkAndColumns) {
  const std::string header = kSessionLogHeader;
  EXPECT_EQ("\xEF\xBB\xBF", header.substr(0, 3));
  EXPECT_EQ("\r\n", header.substr(header.size() - 2));
  int commas = 0;
  for (char c : header) commas += c == ',';
  EXPECT_EQ(12, commas);  // thirteen columns, as each line has
  int lineCommas = 0;
  for (char c : Line(SampleLine("C:\\a.VTL"))) lineCommas += c == ',';
  EXPECT_EQ(commas, lineCommas);
}

TEST(SessionLogPath, BesideTheScriptOrWhereTheValueSays) {
  struct Case {
    const char* script;
    const char* value;
    const char* path;  // null: does not fit
    std::size_t room = 260;
  } cases[] = {
      {"C:\\授業\\予定表.VTL", "", "C:\\授業\\予定表.log.csv"},
      {"C:\\予定表\\表.VTL", "", "C:\\予定表\\表.log.csv"},
      {"C:\\a.b\\能力", "", "C:\\a.b\\能力.log.csv"},
      {"C:\\授業\\予定表.月曜.VTL", "", "C:\\授業\\予定表.月曜.log.csv"},
      {"C:\\授業\\予定表.VTL", "記録\\ソフト.csv", "C:\\授業\\記録\\ソフト.csv"},
      {"C:\\授業\\予定表.VTL", "..\\all.csv", "C:\\授業\\..\\all.csv"},
      {"C:\\授業\\予定表.VTL", "\\logs\\all.csv", "C:\\logs\\all.csv"},
      {"C:\\予定表.VTL", "\\logs\\all.csv", "C:\\logs\\all.csv"},
      {"\\\\server\\share\\表\\授業.VTL", "\\logs\\all.csv", "\\\\server\\share\\logs\\all.csv"},
      {"\\\\server\\share\\授業.VTL", "\\logs\\all.csv", "\\\\server\\share\\logs\\all.csv"},
      {"C:\\授業\\予定表.VTL", "D:\\logs\\all.csv", "D:\\logs\\all.csv"},
      {"C:\\授業\\予定表.VTL", "\\\\teacher\\logs\\room1.csv", "\\\\teacher\\logs\\room1.csv"},
      {"C:\\授業\\予定表.VTL", "", nullptr, 20},
      {"C:\\a.VTL", "D:\\a very long name.csv", nullptr, 20},
      // Twenty bytes with the terminator fit in twenty; one more does not.
      {"C:\\abcdefgh.VTL", "", "C:\\abcdefgh.log.csv", 20},
      {"C:\\abcdefghi.VTL", "", nullptr, 20},
      {"C:\\a.VTL", "D:\\logs\\abcdefg.csv", "D:\\logs\\abcdefg.csv", 20},
      {"C:\\a.VTL", "D:\\logs\\abcdefgh.csv", nullptr, 20},
  };
  for (const Case& c : cases) {
    char out[280];
    std::memset(out, 'x', sizeof out);
    const bool fits = SessionLogPath(c.script, c.value, out, c.room);
    EXPECT_EQ(fits, c.path != nullptr) << c.script << " " << c.value;
    if (fits) {
      EXPECT_STREQ(c.path, out) << c.script << " " << c.value;
    }
    EXPECT_EQ(std::string(out + c.room, sizeof out - c.room), std::string(sizeof out - c.room, 'x'))
        << c.script << " " << c.value << ": nothing written past the room";
  }
}

}  // namespace
