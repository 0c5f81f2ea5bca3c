/*
 * Converts between day counts and calendar dates by integer arithmetic, without month tables or
 * loops. Both directions work in eras of 400 years, 146097 days each, and number the months from
 * March, so DayNumber takes the steps of DateOfDay backwards.
 */
#include "script/civil_date.h"

#include "script/text.h"

// Counted from 0000-03-01, so that the leap day ends each year of the cycle.
CivilDate DateOfDay(std::int64_t days) {
  // Day 0 becomes 719468: era 4, day 135080 of it, year 369, day 306 of that year, which is
  // 1970-01-01.
  days += 719468;
  // Division truncates toward zero, so a negative count is shifted first to round down: -1 gives
  // era -1 and day 146096, not era 0 and a negative day.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March take 153 days (31, 30, 31, 30, 31), and the pattern repeats from
  // August.
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = static_cast<std::uint32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = static_cast<std::uint32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = static_cast<std::int32_t>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

std::int64_t DayNumber(CivilDate date) {
  // January and February belong to the year that began the March before.
  const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

char* WriteDate(char* out, CivilDate date) {
  // Four digits, whatever the day count: a year outside them is shown at the nearest end.
  const std::int32_t year = date.year < 0 ? 0 : (date.year > 9999 ? 9999 : date.year);
  char* p = WriteDecimal(out, static_cast<std::uint32_t>(year), 4, '0');
  *p++ = '-';
  p = WriteDecimal(p, date.month, 2, '0');
  *p++ = '-';
  return WriteDecimal(p, date.day, 2, '0');
}
