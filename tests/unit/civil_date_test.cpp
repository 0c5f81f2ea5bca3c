// Day counts and dates both ways, leap days and the ends of what a date is written as.
#include <gtest/gtest.h>

#include <string>

#include "script/civil_date.h"

namespace {

TEST(CivilDate, DaysAndDatesBothWays) {
  struct Case {
    std::int64_t day;
    const char* date;
  } cases[] = {
      {0, "1970-01-01"},     {-1, "1969-12-31"},    {11016, "2000-02-29"}, {11017, "2000-03-01"},
      {-25567, "1900-01-01"}, {20805, "2026-12-18"}, {20819, "2027-01-01"}, {-134774, "1601-01-01"},
  };
  for (const Case& c : cases) {
    // Ten characters and the NUL: WriteDate returns the place behind its last character, and the
    // caller ends the text there.
    char text[11] = {};
    *WriteDate(text, DateOfDay(c.day)) = '\0';
    EXPECT_STREQ(c.date, text) << c.day;
    EXPECT_EQ(c.day, DayNumber(DateOfDay(c.day)));
  }
  // Runs from before year 0 to past year 9999, so it compares day numbers only, not written dates.
  for (std::int64_t day = -800000; day < 3000000; day += 997) ASSERT_EQ(day, DayNumber(DateOfDay(day))) << day;
}

// Year 12026 is written as 9999 and -5 as 0000, month and day kept; a fifth digit would overrun
// text.
TEST(CivilDate, YearsBeyondFourDigitsStayInTheirTenBytes) {
  char text[11] = {};
  *WriteDate(text, CivilDate{12026, 1, 2}) = '\0';
  EXPECT_STREQ("9999-01-02", text);
  *WriteDate(text, CivilDate{-5, 3, 4}) = '\0';
  EXPECT_STREQ("0000-03-04", text);
}

}  // namespace
