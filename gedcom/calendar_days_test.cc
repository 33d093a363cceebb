#include "gedcom/calendar_days.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::gedcom {
namespace {

TEST(CalendarDaysTest, DaysOfEachCalendarFallOnTheirGregorianDay) {
  // Known days: feasts, the Republic's own history, the Gregorian reform.
  const struct {
    Calendar calendar;
    CalendarDay day;
    CalendarDay gregorian;
  } cases[] = {
      {Calendar::Gregorian, {2000, 2, 29}, {2000, 2, 29}},
      {Calendar::Julian, {1582, 10, 4}, {1582, 10, 14}},  // the eve of the reform
      {Calendar::Julian, {1732, 2, 11}, {1732, 2, 22}},
      {Calendar::Julian, {1700, 12, 25}, {1701, 1, 5}},  // across the year's end
      {Calendar::Julian, {1700, 2, 29}, {1700, 3, 11}},  // a Julian leap day
      {Calendar::Hebrew, {5700, 1, 1}, {1939, 9, 14}},   // Rosh Hashanah
      {Calendar::Hebrew, {5785, 1, 1}, {2024, 10, 3}},
      {Calendar::Hebrew, {5784, 8, 15}, {2024, 4, 23}},   // Passover
      {Calendar::Hebrew, {5784, 6, 1}, {2024, 2, 10}},    // Adar I of a leap year
      {Calendar::Hebrew, {5784, 7, 1}, {2024, 3, 11}},    // Adar II
      {Calendar::Hebrew, {5783, 6, 1}, {2023, 2, 22}},    // the one Adar of a common year
      {Calendar::Hebrew, {5784, 2, 30}, {2023, 11, 14}},  // a long Heshvan
      {Calendar::Hebrew, {5785, 3, 30}, {2024, 12, 31}},  // a long Kislev
      {Calendar::French, {1, 1, 1}, {1792, 9, 22}},
      {Calendar::French, {8, 2, 18}, {1799, 11, 9}},  // 18 Brumaire
      {Calendar::French, {3, 13, 6}, {1795, 9, 22}},  // the leap day of year III
      {Calendar::French, {14, 4, 11}, {1806, 1, 1}},  // the calendar's last day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.calendar)) + ": " + std::to_string(c.day.year) +
                 "-" + std::to_string(c.day.month) + "-" + std::to_string(c.day.day));
    const CalendarDay got = GregorianFromJulianDayNumber(JulianDayNumber(c.calendar, c.day));
    EXPECT_EQ(got.year, c.gregorian.year);
    EXPECT_EQ(got.month, c.gregorian.month);
    EXPECT_EQ(got.day, c.gregorian.day);
  }
}

TEST(CalendarDaysTest, GregorianDaysRoundTripAcrossTheCenturies) {
  for (int year : {1, 4, 100, 1582, 1600, 1900, 2000, 2100, 9999}) {
    for (int month = 1; month <= 12; ++month) {
      const int last = DaysInMonth(Calendar::Gregorian, year, month);
      for (const int day : {1, last}) {
        const CalendarDay back =
            GregorianFromJulianDayNumber(JulianDayNumber(Calendar::Gregorian, {year, month, day}));
        ASSERT_EQ(back.year * 10000 + back.month * 100 + back.day,
                  year * 10000 + month * 100 + day);
      }
    }
  }
}

TEST(CalendarDaysTest, MonthLengthsFollowEachCalendarsLeapYears) {
  const struct {
    Calendar calendar;
    int year, month, days;
  } cases[] = {
      {Calendar::Gregorian, 1900, 2, 28}, {Calendar::Gregorian, 2000, 2, 29},
      {Calendar::Julian, 1900, 2, 29},    {Calendar::Gregorian, 2023, 4, 30},
      {Calendar::Gregorian, 2023, 13, 0}, {Calendar::Hebrew, 5783, 7, 0},  // no Adar II
      {Calendar::Hebrew, 5783, 6, 29},    {Calendar::Hebrew, 5784, 6, 30},
      {Calendar::Hebrew, 5784, 7, 29},    {Calendar::French, 3, 13, 6},
      {Calendar::French, 4, 13, 5},       {Calendar::French, 4, 12, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(DaysInMonth(c.calendar, c.year, c.month), c.days);
  }
}

}  // namespace
}  // namespace qm::gedcom
