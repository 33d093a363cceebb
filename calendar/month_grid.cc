// Month grids through <chrono>'s calendar.
#include "calendar/month_grid.h"

#include <chrono>

namespace qm {

int WeekdayOfColumn(int column, WeekStart start) {
  int first = 1;
  if (start == WeekStart::kSunday) first = 0;
  if (start == WeekStart::kSaturday) first = 6;
  return (column + first) % 7;
}

MonthWeeks WeeksOf(int year, int month, WeekStart start) {
  using namespace std::chrono;
  const sys_days first{year_month_day{std::chrono::year{year},
                                      std::chrono::month{static_cast<unsigned>(month)},
                                      std::chrono::day{1}}};
  const int firstWeekday = static_cast<int>(weekday{first}.c_encoding());
  // The + 7 keeps the remainder from going negative: a first on Sunday (0) in a week from Monday
  // (1) gives (0 - 1 + 7) % 7 = 6, the last column.
  const int firstColumn = (firstWeekday - WeekdayOfColumn(0, start) + 7) % 7;
  MonthWeeks weeks;
  const int days = DaysInMonth(year, month);
  for (int day = 1; day <= days; ++day) {
    // Cells count from 0 along the rows. The latest possible, 6 + 31 - 1 = 36, is in row 5, so six
    // rows always do.
    const int cell = firstColumn + day - 1;
    weeks.days[static_cast<size_t>(cell / 7)][static_cast<size_t>(cell % 7)] = day;
    weeks.weekCount = cell / 7 + 1;
  }
  return weeks;
}

}  // namespace qm
