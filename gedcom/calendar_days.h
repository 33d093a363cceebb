// Days of the calendars a GEDCOM date may be written in, as Julian day numbers (the count of
// days since 1 January 4713 BC of the Julian calendar), so that a date of one calendar can be
// found in another: the Gregorian, the Julian, the Hebrew (years from the creation, months from
// Tishri) and the French Republican (years from 22 September 1792, twelve months of 30 days and
// the complementary days as a thirteenth month).
//
// Years are astronomical: 1 BC is year 0, 2 BC year -1. Nothing checks that a day exists in its
// month; gedcom_dates does that with DaysInMonth first.
#pragma once

#include <cstdint>

namespace qm::gedcom {

enum class Calendar { Gregorian, Julian, Hebrew, French };

struct CalendarDay {
  int year = 0;
  int month = 0;  // 1-12 (Hebrew 1-13, Tishri to Elul; French 1-13, Vendémiaire to the
                  // complementary days)
  int day = 0;
};

int64_t JulianDayNumber(Calendar calendar, const CalendarDay& date);
CalendarDay GregorianFromJulianDayNumber(int64_t day);

// The days of the month in that year of the calendar (0 for a month the year lacks: the
// Hebrew Adar II of a common year).
int DaysInMonth(Calendar calendar, int year, int month);
// The months of the year: 12, or 13 for the Hebrew leap year and every French year.
int MonthsInYear(Calendar calendar, int year);

}  // namespace qm::gedcom
