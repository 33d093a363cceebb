// Dates on the calendar of today, for the commands: parsing a day given on the command line,
// the day an entry falls on in a given year, and the English names the outputs use.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

using CivilDate = std::chrono::year_month_day;

// "YYYY-MM-DD" naming a real day of the years 1 to 9999; nothing else.
std::optional<CivilDate> ParseIsoDate(std::string_view text);
std::string IsoDate(CivilDate date);  // "2027-02-28"

CivilDate MakeDate(int year, int month, int day);
int YearOf(CivilDate date);
CivilDate AddDays(CivilDate date, int days);

// The day that a day and month (day 1-31, month 1-12) falls on in year: that day, or the last
// day of the month where the month is shorter, so 29 February is 28 February in a common year.
CivilDate OccurrenceIn(int year, int month, int day);

// True when the day is beyond the month's length in some years (29 February, and days no year
// has, such as 31 April): such a day recurs on the last day of its month.
bool RecursOnLastDay(int month, int day);

bool IsLeapYear(int year);

// "Mon" .. "Sun", "Jan" .. "Dec".
std::string_view WeekdayName(CivilDate date);
std::string_view MonthName(int month);

// 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th...
std::string Ordinal(int number);

}  // namespace qm
