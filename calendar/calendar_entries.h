// From the family lists to the wall calendar's entries: the one place that knows both. Each
// occurrence of a list's entries in the calendar's year (family/occurrences.h: the day it falls
// on, moved to the month's last day where the year lacks it, and what it counts by the one
// rule: the age, the years married, the years since the death) is read from the database and
// given its names and marks.
#pragma once

#include <vector>

#include "calendar/calendar_entry.h"
#include "family/family_list.h"

namespace qm {

// The entries of list in the calendar's year, in date order and within a day in list order.
// Reads the database: failures are the program's RunErrors.
std::vector<CalendarEntry> CalendarEntriesOf(const FamilyList& list, int year);

}  // namespace qm
