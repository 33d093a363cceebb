// Dates (the list core's CalendarDate) for the commands: parsing a day given on the command line
// and the names the outputs use, in the language of LC_MESSAGES (host/common/words.h). The days an
// entry falls on are the list core's (family/occurrences.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "family/occurrences.h"

namespace qm {

// "YYYY-MM-DD" naming a real day of the years 1 to 9999; nothing else.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

// The last day an iCalendar date can name, and so the last day the commands go to.
inline constexpr CalendarDate kLastCalendarDay{std::chrono::year{9999}, std::chrono::December,
                                               std::chrono::day{31}};

CalendarDate MakeDate(int year, int month, int day);
int YearOf(CalendarDate date);
CalendarDate AddDays(CalendarDate date, int days);

// True when the day is beyond the month's length in some years (29 February, and days no year
// has, such as 31 April): such a day recurs on the last day of its month.
bool RecursOnLastDay(int month, int day);

// "Mon" .. "Sun", "Jan" .. "Dec", in the language of LC_MESSAGES (host/common/words.h).
std::string_view WeekdayName(CalendarDate date);
std::string_view MonthName(int month);
// "January" .. "December".
std::string_view FullMonthName(int month);

// 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th... (German: 1., 2., ...)
std::string Ordinal(int number);

}  // namespace qm
