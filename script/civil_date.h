// Dates of the proleptic Gregorian calendar as day counts from 1970-01-01, both ways.
#pragma once
#include <cstdint>

struct CivilDate {
  std::int32_t year;
  std::uint32_t month;  // 1-12
  std::uint32_t day;    // 1-31
};

CivilDate DateOfDay(std::int64_t days);
std::int64_t DayNumber(CivilDate date);

// "YYYY-MM-DD" at out, no NUL; returns the end. out needs 10 bytes; years before 0 or after
// 9999 are written as 0000 and 9999.
char* WriteDate(char* out, CivilDate date);
