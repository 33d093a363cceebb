// One line of the wall calendar: what the drawing knows of an entry. The adapter from the
// family lists (calendar_entries.h) fills it; the month pages (month_layout.h) place it. It
// holds the day the entry is shown on in the calendar's year, already moved where the year
// lacks the date's day.
#pragma once

#include <optional>
#include <string>

namespace qm {

struct CalendarEntry {
  int month = 0;      // 1-12, of the calendar's year
  int day = 0;        // 1-31, the day it is shown on
  std::string names;  // UTF-8, surnames in capitals: "Anna MÜLLER", "Karl & Anna MÜLLER"
  // The age turned, the years married or the years since a death, where the date gives its
  // year plainly; none for a date without a year or one qualified by about, before or after.
  std::optional<int> years;
  bool died = false;  // a death anniversary, or the birthday of one who has died
  // The date's own day where the month of this year is shorter: 29 for a 29 February shown
  // on 28 February of a common year; 0 for a date shown on its day.
  int movedFromDay = 0;
};

}  // namespace qm
