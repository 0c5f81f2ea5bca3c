/*
 * Checks how a script's session settings are read, first by the parsers for clock times and lead
 * times on bare strings, then by ReadScriptSettings on whole scripts. The last test passes one
 * Settings through several reads, so the order of its reads matters: each must replace what the
 * one before left behind.
 */
#include "script/session_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/settings.h"

namespace {

// Hours may have one digit but minutes need two, and blanks around the time are allowed. 15:30
// gives 15 * 3600 + 30 * 60 = 55800.
TEST(SessionKeys, ClockTimesAreHoursFirstTimesOfDay) {
  const struct {
    const char* text;
    std::int32_t seconds;
  } cases[] = {{"15:30", 55800},      {"0:00", 0},         {"23:59:59", 86399}, {" 9:05 ", 32700},
               {"09:05:07", 32707},   {"24:00", kNoEndClock}, {"12:60", kNoEndClock},
               {"12:5", kNoEndClock}, {"1530", kNoEndClock}, {"", kNoEndClock}, {"12:00:00:00", kNoEndClock},
               {"12:00 午後", kNoEndClock}, {"-1:00", kNoEndClock},
               {"12:00:60", kNoEndClock}};
  for (const auto& c : cases) EXPECT_EQ(ParseClockTime(c.text), c.seconds) << c.text;
}

TEST(SessionKeys, LeadTimesAreCommaSeparatedDurations) {
  std::uint32_t leads[3];
  int stored = 0;
  EXPECT_EQ(ParseLeadTimes("10:00, 1:00,30", leads, 3, &stored), 3);
  EXPECT_EQ(std::vector<std::uint32_t>(leads, leads + stored), (std::vector<std::uint32_t>{600, 60, 30}));
  // The result counts the pieces, stored only those kept: of six, the two zeros are dropped and
  // the 3 finds no room.
  EXPECT_EQ(ParseLeadTimes("5:00,,x,1,2,3", leads, 3, &stored), 6);  // empty and digitless pieces are 0
  EXPECT_EQ(std::vector<std::uint32_t>(leads, leads + stored), (std::vector<std::uint32_t>{300, 1, 2}));
}

TEST(SessionKeys, ReadWithTheOtherKeysAndResetByEachRead) {
  char lineBuffer[260];
  Settings settings{};
  ReadScriptSettings("Vantorel\r\n:予告:5:00,1:00\r\n:延長:10:00\r\n:定刻:17:45\r\n:計時:時計\r\n:時限:1:00:00\r\n",
                     &settings, lineBuffer);
  const SessionKeys& keys = settings.session;
  EXPECT_EQ(std::vector<std::uint32_t>(keys.leadTimes, keys.leadTimes + keys.leadCount),
            (std::vector<std::uint32_t>{300, 60}));
  EXPECT_EQ(keys.extendStep, 600u);
  EXPECT_EQ(keys.endClock, 63900);
  EXPECT_EQ(keys.countMode, kCountClock);
  EXPECT_EQ(settings.timeLimit, 3600u);

  ReadScriptSettings("Vantorel\r\n:計時:回数\r\n:定刻:いつか\r\n", &settings, lineBuffer);
  EXPECT_EQ(settings.session.leadCount, 0);
  EXPECT_EQ(settings.session.extendStep, 0u);
  EXPECT_EQ(settings.session.endClock, kNoEndClock);

  for (const char* negative : {":延長:-10:00\r\n", ":延長:-1\r\n"}) {
    // The positive step comes first so that a merely skipped negative line would show, by leaving
    // 600.
    ReadScriptSettings((std::string("Vantorel\r\n:延長:10:00\r\n") + negative).c_str(), &settings, lineBuffer);
    EXPECT_EQ(settings.session.extendStep, 0u) << negative << ": a step that is not positive extends nothing";
  }
  EXPECT_EQ(settings.session.countMode, kCountTicks);
}

}  // namespace
