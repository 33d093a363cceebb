// The weeks of a month as a wall calendar shows them: rows of seven days from the week's first
// day, the days before the first and after the last of the month left empty.
#pragma once

#include <array>

#include "calendar/time_names.h"
#include "family/occurrences.h"

namespace qm {

struct MonthWeeks {
  int weekCount = 0;                         // 4 to 6
  std::array<std::array<int, 7>, 6> days{};  // [week][column]: the day, 0 for none
};

MonthWeeks WeeksOf(int year, int month, WeekStart start);

// The weekday (0 Sunday .. 6 Saturday) shown in column 0..6.
int WeekdayOfColumn(int column, WeekStart start);

}  // namespace qm
