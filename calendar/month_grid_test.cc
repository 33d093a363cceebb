#include "calendar/month_grid.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(MonthGridTest, WeeksStartOnTheChosenDayWithTheMonthInPlace) {
  struct Case {
    int year, month;
    WeekStart start;
    int weekCount;
    int firstColumn;  // of day 1
  };
  const Case kCases[] = {
      {2027, 2, WeekStart::kMonday, 4, 0},  // 1 Feb 2027 is a Monday: four whole weeks
      {2027, 2, WeekStart::kSunday, 5, 1},
      {2026, 8, WeekStart::kMonday, 6, 5},  // 1 Aug 2026 is a Saturday, 31 days: six rows
      {2026, 8, WeekStart::kSunday, 6, 6},
      {2028, 2, WeekStart::kMonday, 5, 1},  // 29 days in a leap year
      {2027, 1, WeekStart::kSunday, 6, 5},
      {2026, 8, WeekStart::kSaturday, 5, 0},  // from Saturday, the same August in five rows
      {2027, 2, WeekStart::kSaturday, 5, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " from weekday " +
                 std::to_string(WeekdayOfColumn(0, c.start)));
    const MonthWeeks weeks = WeeksOf(c.year, c.month, c.start);
    EXPECT_EQ(weeks.weekCount, c.weekCount);
    EXPECT_EQ(weeks.days[0][static_cast<size_t>(c.firstColumn)], 1);
    // Every day once, in order, nothing outside the month.
    int expected = 1;
    for (int week = 0; week < 6; ++week) {
      for (int column = 0; column < 7; ++column) {
        const int day = weeks.days[static_cast<size_t>(week)][static_cast<size_t>(column)];
        if (day == 0) continue;
        EXPECT_EQ(day, expected);
        ++expected;
      }
    }
    EXPECT_EQ(expected - 1, DaysInMonth(c.year, c.month));
  }
}

TEST(MonthGridTest, ColumnsNameTheirWeekdays) {
  EXPECT_EQ(WeekdayOfColumn(0, WeekStart::kMonday), 1);
  EXPECT_EQ(WeekdayOfColumn(6, WeekStart::kMonday), 0);
  EXPECT_EQ(WeekdayOfColumn(0, WeekStart::kSunday), 0);
  EXPECT_EQ(WeekdayOfColumn(6, WeekStart::kSunday), 6);
  EXPECT_EQ(WeekdayOfColumn(0, WeekStart::kSaturday), 6);
  EXPECT_EQ(WeekdayOfColumn(6, WeekStart::kSaturday), 5);
}

}  // namespace
}  // namespace qm
