// The log's page from fixture logs: the days of the chart and their stacked bars, the week
// against the allowance, the last sessions, the totals per user and computer, corrupt lines.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "script/civil_date.h"
#include "vtlcheck/log_page.h"

namespace {

const std::int64_t kToday = DayNumber(CivilDate{2026, 12, 18});
const char kHeader[] =
    u8"\xEF\xBB\xBFコンピューター,ユーザー,スクリプト,開始,終了,計時秒,実時間秒,終了理由,延長回数,報告回数,暗証拒否回数,時限秒\r\n";

std::string Session(const std::string& start, const std::string& end, int counted, int wall,
                    const std::string& script = u8"C:\\授業\\予定表.VTL", const std::string& user = u8"山田",
                    const std::string& computer = "PC-01", int limit = 3600) {
  return computer + "," + user + "," + script + "," + start + "," + end + "," + std::to_string(counted) + "," +
         std::to_string(wall) + u8",時限,0,1,0," + std::to_string(limit) + "\r\n";
}

struct Built {
  std::string html;
  int sessions = 0;
  int skipped = 0;
};

Built Build(const std::string& log) {
  LogPage page;
  EXPECT_TRUE(BuildLogPage(log.data(), log.size(), u8"C:\\授業\\予定表.log.csv", kToday, &page));
  Built built{std::string(page.html, page.length), page.sessions, page.skipped};
  FreeLogPage(&page);
  return built;
}

// data-day → data-seconds of the chart's day groups.
std::map<std::string, int> DaySeconds(const std::string& html) {
  std::map<std::string, int> days;
  std::regex day("<g class=\"day\" data-day=\"([0-9-]+)\" data-seconds=\"([0-9]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), day); it != std::sregex_iterator(); ++it) {
    days[(*it)[1]] = std::stoi((*it)[2]);
  }
  return days;
}

int Count(const std::string& html, const std::string& pattern) {
  std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(html.begin(), html.end(), re), std::sregex_iterator()));
}

TEST(LogPage, EmptyLogHasThirtyEmptyDays) {
  for (const std::string& log : {std::string(), std::string(kHeader)}) {
    Built page = Build(log);
    EXPECT_EQ(0, page.sessions);
    EXPECT_EQ(0, page.skipped);
    auto days = DaySeconds(page.html);
    ASSERT_EQ(30u, days.size());
    EXPECT_EQ(1u, days.count("2026-11-19"));
    EXPECT_EQ(1u, days.count("2026-12-18"));
    for (auto& d : days) EXPECT_EQ(0, d.second) << d.first;
    EXPECT_EQ(0, Count(page.html, "<rect class=\"bar"));
    EXPECT_NE(std::string::npos, page.html.find("<!DOCTYPE html>"));
    EXPECT_EQ(std::string::npos, page.html.find("<script"));  // nothing that runs
    EXPECT_EQ(std::string::npos, page.html.find("http:", page.html.find("<svg") + 60));  // nothing fetched
  }
}

TEST(LogPage, OneDayStackedByScript) {
  const std::string log = std::string(kHeader) +
                          Session("2026-12-18T09:00:00+09:00", "2026-12-18T09:30:00+09:00", 1800, 1800) +
                          Session("2026-12-18T13:00:00+09:00", "2026-12-18T13:20:00+09:00", 1200, 1210) +
                          Session("2026-12-18T15:00:00+09:00", "2026-12-18T15:10:00+09:00", 600, 600,
                                  u8"C:\\ゲーム\\能力.VTL");
  Built page = Build(log);
  EXPECT_EQ(3, page.sessions);
  auto days = DaySeconds(page.html);
  EXPECT_EQ(3600, days["2026-12-18"]);
  EXPECT_EQ(0, days["2026-12-17"]);
  // One bar per script on that day, named by the script's file name.
  EXPECT_EQ(2, Count(page.html, "<rect class=\"bar c[0-7]\""));
  EXPECT_EQ(1, Count(page.html, u8"data-script=\"予定表.VTL\" data-seconds=\"3000\""));
  EXPECT_EQ(1, Count(page.html, u8"data-script=\"能力.VTL\" data-seconds=\"600\""));
  // The week against the allowance of seven daily limits: 0:50 of 7:00 is 11 %.
  EXPECT_NE(std::string::npos, page.html.find(u8"<td>C:\\授業\\予定表.VTL</td><td class=\"n\">0:50</td><td class=\"n\">7:00</td>"));
  EXPECT_NE(std::string::npos, page.html.find("11%</td>"));
  // The last sessions, newest first; one user on one computer needs no such columns.
  const auto newest = page.html.find(u8"<td>能力.VTL</td>");
  const auto older = page.html.find(u8"<td>予定表.VTL</td>");
  EXPECT_LT(newest, older);
  EXPECT_EQ(std::string::npos, page.html.find("id=\"users\""));
}

TEST(LogPage, SessionOverMidnightIsSharedByItsWallClock) {
  // Two hours from 23:00 counted 3600 s (an hour paused): half of it on each day.
  Built page = Build(Session("2026-12-16T23:00:00+09:00", "2026-12-17T01:00:00+09:00", 3600, 7200));
  auto days = DaySeconds(page.html);
  EXPECT_EQ(1800, days["2026-12-16"]);
  EXPECT_EQ(1800, days["2026-12-17"]);
}

TEST(LogPage, ThirtyDaysAndNotTheOneBefore) {
  std::string log = kHeader;
  for (int back = 0; back <= 30; ++back) {
    char date[11];
    *WriteDate(date, DateOfDay(kToday - back)) = '\0';
    log += Session(std::string(date) + "T10:00:00+09:00", std::string(date) + "T11:00:00+09:00", 60 * (back + 1),
                   3600);
  }
  Built page = Build(log);
  EXPECT_EQ(31, page.sessions);
  auto days = DaySeconds(page.html);
  ASSERT_EQ(30u, days.size());
  EXPECT_EQ(60, days["2026-12-18"]);
  EXPECT_EQ(30 * 60, days["2026-11-19"]);
  EXPECT_EQ(0u, days.count("2026-11-18"));
  EXPECT_EQ(30, Count(page.html, "<rect class=\"bar"));
  // The last sessions are a short list, so that the page prints on one sheet.
  EXPECT_EQ(kPageRecentSessions, Count(page.html, "<tr><td>2026-"));
}

TEST(LogPage, SeveralUsersAndComputersGetTheirTotals) {
  const std::string log = std::string(kHeader) +
                          Session("2026-12-18T09:00:00+09:00", "2026-12-18T10:00:00+09:00", 3600, 3600,
                                  u8"\\\\先生\\記録\\授業.VTL", u8"山田", "PC-01") +
                          Session("2026-12-18T09:00:00+09:00", "2026-12-18T09:40:00+09:00", 2400, 2400,
                                  u8"\\\\先生\\記録\\授業.VTL", u8"佐藤", "PC-02") +
                          Session("2026-12-17T09:00:00+09:00", "2026-12-17T09:20:00+09:00", 1200, 1200,
                                  u8"\\\\先生\\記録\\授業.VTL", u8"山田", "PC-02");
  Built page = Build(log);
  ASSERT_NE(std::string::npos, page.html.find("id=\"users\""));
  ASSERT_NE(std::string::npos, page.html.find("id=\"computers\""));
  EXPECT_NE(std::string::npos, page.html.find(u8"<tr><td>山田</td><td class=\"n\">2</td><td class=\"n\">1:20</td></tr>"));
  EXPECT_NE(std::string::npos, page.html.find(u8"<tr><td>佐藤</td><td class=\"n\">1</td><td class=\"n\">0:40</td></tr>"));
  EXPECT_NE(std::string::npos, page.html.find("<tr><td>PC-02</td><td class=\"n\">2</td><td class=\"n\">1:00</td></tr>"));
  EXPECT_NE(std::string::npos, page.html.find(u8"<th>ユーザー</th><th>コンピューター</th>"));
}

// Lines as this version writes them, with the seconds the run used last. A session kept
// across restarts counts on from the earlier runs' count: only what each run used adds up,
// and a start that found the time used up adds nothing. Older lines, without the column, and
// newer ones mix in one log.
TEST(LogPage, AKeptSessionsRunsAddOnlyTheSecondsEachUsed) {
  const char kNewHeader[] = u8"\xEF\xBB\xBFコンピューター,ユーザー,スクリプト,開始,終了,計時秒,実時間秒,"
                            u8"終了理由,延長回数,報告回数,暗証拒否回数,時限秒,使用秒\r\n";
  auto run = [](const std::string& start, const std::string& end, int counted, int wall, int used) {
    return u8"PC-01,山田,C:\\授業\\予定表.VTL," + start + "," + end + "," + std::to_string(counted) + "," +
           std::to_string(wall) + u8",時限,0,0,0,1800," + std::to_string(used) + "\r\n";
  };
  const std::string log = std::string(kNewHeader) +
                          Session("2026-12-17T09:00:00+09:00", "2026-12-17T09:10:00+09:00", 600, 600) +
                          run("2026-12-18T09:00:00+09:00", "2026-12-18T09:10:00+09:00", 600, 600, 600) +
                          run("2026-12-18T10:00:00+09:00", "2026-12-18T10:20:00+09:00", 1800, 1200, 1200) +
                          run("2026-12-18T11:00:00+09:00", "2026-12-18T11:00:01+09:00", 1800, 1, 0) +
                          "PC-01,a,b,2026-12-18T09:00:00+09:00,x,600,600,r,0,0,0,0,many\r\n";
  Built page = Build(log);
  EXPECT_EQ(4, page.sessions);
  EXPECT_EQ(1, page.skipped) << "a used count that is no number";
  auto days = DaySeconds(page.html);
  EXPECT_EQ(600, days["2026-12-17"]) << "an older line counts its count";
  EXPECT_EQ(1800, days["2026-12-18"]) << "600 + 1200 + 0, not the runs' counts summed";
  EXPECT_NE(std::string::npos, page.html.find(u8"<td>C:\\授業\\予定表.VTL</td><td class=\"n\">0:40</td>"));
  // The last sessions show what each caption said.
  EXPECT_EQ(2, Count(page.html, u8"<td>予定表.VTL</td><td class=\"n\">0:30</td>"));
}

TEST(LogPage, CorruptLinesAreSkippedAndCounted) {
  const std::string log = std::string(kHeader) + "garbage\r\n" +
                          Session("2026-12-18T09:00:00+09:00", "2026-12-18T09:10:00+09:00", 600, 600) +
                          "PC-01,a,b,2026-12-18T09:00:00+09:00,x,ten,600,r,0,0,0,0\r\n" +
                          "\"PC-01,never closed,2026-12-18T09:00:00+09:00\r\n" + "\r\n" +
                          Session("2026-12-18T10:00:00+09:00", "2026-12-18T10:10:00+09:00", 600, 600) +
                          "PC-01,cut,off";  // a writer that died in the middle of its line
  Built page = Build(log);
  EXPECT_EQ(2, page.sessions);
  EXPECT_EQ(4, page.skipped);
  EXPECT_EQ(1200, DaySeconds(page.html)["2026-12-18"]);
  EXPECT_NE(std::string::npos, page.html.find("<span id=\"skipped\">4</span>"));
}

// A writer that died inside a quoted path (a script whose name holds a comma) left its quote
// open; the next writer ended the line. The lines after it, quoted the same way, stay sessions.
TEST(LogPage, AQuoteLeftOpenByACutLineSpoilsOnlyThatLine) {
  const std::string quotedPath = u8"\"C:\\授業\\国語,算数.VTL\"";
  const std::string log = std::string(kHeader) + u8"PC-01,山田,\"C:\\授業\\国語,算\r\n" +
                          Session("2026-12-18T09:00:00+09:00", "2026-12-18T09:10:00+09:00", 600, 600, quotedPath) +
                          Session("2026-12-18T10:00:00+09:00", "2026-12-18T10:05:00+09:00", 300, 300, quotedPath);
  Built page = Build(log);
  EXPECT_EQ(2, page.sessions);
  EXPECT_EQ(1, page.skipped);
  EXPECT_EQ(900, DaySeconds(page.html)["2026-12-18"]);
  EXPECT_EQ(2, Count(page.html, u8"<td>国語,算数.VTL</td>"));
}

// A log saved again by a spreadsheet or an editor ends its lines with CR alone or LF alone; a
// writer's CR LF after such a last line leaves an empty line. Every line is still a session.
TEST(LogPage, LinesEndedByCrOrLfAloneAreSessions) {
  for (const char* ending : {"\r", "\n", "\r\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(ending));
    std::string log = kHeader;
    log.replace(log.size() - 2, 2, ending);
    for (const char* hour : {"09", "10", "11"}) {
      std::string line = Session(std::string("2026-12-18T") + hour + ":00:00+09:00",
                                 std::string("2026-12-18T") + hour + ":10:00+09:00", 600, 600);
      log += line.replace(line.size() - 2, 2, ending);
    }
    Built page = Build(log);
    EXPECT_EQ(3, page.sessions);
    EXPECT_EQ(0, page.skipped);
    EXPECT_EQ(1800, DaySeconds(page.html)["2026-12-18"]);
  }
}

// One log for a room: thirty PCs of fifty minutes each make a day of more than 24 hours. Its bar
// stays inside the chart, below the scale's top line.
TEST(LogPage, ADayOfMoreThanTwentyFourHoursFitsTheChart) {
  std::string log = kHeader;
  for (int pc = 0; pc < 30; ++pc) {
    log += Session("2026-12-18T09:00:00+09:00", "2026-12-18T09:50:00+09:00", 3000, 3000, u8"C:\\授業\\予定表.VTL",
                   u8"生徒", "PC-" + std::to_string(pc));
  }
  Built page = Build(log);
  EXPECT_EQ(90000, DaySeconds(page.html)["2026-12-18"]);
  std::smatch bar;
  ASSERT_TRUE(std::regex_search(page.html, bar, std::regex("<rect class=\"bar c0\" x=\"[0-9.]+\" y=\"([0-9.]+)\"")));
  std::smatch top;
  ASSERT_TRUE(std::regex_search(page.html, top, std::regex("y1=\"([0-9.]+)\"[^>]*><text[^>]*>([0-9]+):00</text>\n<g ")));
  EXPECT_GE(std::stod(bar[1]), std::stod(top[1])) << "the bar's top against the scale's top line";
  EXPECT_GT(std::stoi(top[2]), 25) << "the scale's top in hours";
}

TEST(LogPage, QuotedFieldsAndMarkupInNamesStayText) {
  const std::string log = std::string(kHeader) +
                          u8"PC-01,\"<script>alert(1)</script>\",\"C:\\a,\"\"b\"\"\\表.VTL\",2026-12-18T09:00:00+09:00,"
                          "2026-12-18T09:10:00+09:00,600,600,x,0,0,0,0\r\n" +
                          Session("2026-12-18T09:00:00+09:00", "2026-12-18T09:10:00+09:00", 60, 60, "C:\\b.VTL",
                                  "other");
  Built page = Build(log);
  EXPECT_EQ(2, page.sessions);
  EXPECT_EQ(std::string::npos, page.html.find("<script>"));
  EXPECT_NE(std::string::npos, page.html.find("&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_NE(std::string::npos, page.html.find(u8"data-script=\"表.VTL\""));
  EXPECT_NE(std::string::npos, page.html.find(u8"<td>C:\\a,&quot;b&quot;\\表.VTL</td>"));
}

// A shared log of a large site: thousands of users, each on two computers of hundreds, in two
// rounds. Each name keeps one total of its own sessions, in the order the names first came.
TEST(LogPage, ThousandsOfUsersAndComputersEachKeepTheirOwnTotal) {
  constexpr int kUsers = 3000;
  constexpr int kComputers = 700;
  std::string log = kHeader;
  std::map<std::string, int> sessionsOn;
  for (int round = 0; round < 2; ++round) {
    for (int user = 0; user < kUsers; ++user) {
      const std::string computer = "PC-" + std::to_string((user + round) % kComputers);
      ++sessionsOn[computer];
      log += Session("2026-12-18T09:00:00+09:00", "2026-12-18T09:10:00+09:00", 60 * (round + 1), 600,
                     u8"C:\\授業\\予定表.VTL", u8"生徒" + std::to_string(user), computer);
    }
  }
  Built page = Build(log);
  ASSERT_EQ(2 * kUsers, page.sessions);
  const std::size_t users = page.html.find("id=\"users\"");
  const std::size_t computers = page.html.find("id=\"computers\"");
  ASSERT_NE(std::string::npos, users);
  ASSERT_NE(std::string::npos, computers);
  std::regex row("<tr><td>([^<]+)</td><td class=\"n\">([0-9]+)</td><td class=\"n\">([0-9]+:[0-9]+)</td></tr>");
  std::vector<std::string> names;
  std::map<std::string, std::string> totals;
  for (auto it = std::sregex_iterator(page.html.begin() + users, page.html.begin() + computers, row);
       it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
    totals[(*it)[1]] = (*it)[2].str() + " " + (*it)[3].str();
  }
  ASSERT_EQ(static_cast<std::size_t>(kUsers), names.size());
  ASSERT_EQ(static_cast<std::size_t>(kUsers), totals.size());
  for (int user = 0; user < kUsers; ++user) {
    const std::string name = u8"生徒" + std::to_string(user);
    EXPECT_EQ(name, names[user]);
    EXPECT_EQ("2 0:03", totals[name]) << name;
  }
  std::map<std::string, int> computerTotals;
  for (auto it = std::sregex_iterator(page.html.begin() + computers, page.html.end(), row); it != std::sregex_iterator();
       ++it) {
    EXPECT_EQ(0u, computerTotals.count((*it)[1])) << "a second row for " << (*it)[1];
    computerTotals[(*it)[1]] = std::stoi((*it)[2]);
  }
  EXPECT_EQ(sessionsOn, computerTotals);
}

}  // namespace
