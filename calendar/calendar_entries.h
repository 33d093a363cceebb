// From the family lists to the wall calendar's entries: the one place that knows both. Each
// entry of a list is read from the database, put on the day it falls on in the calendar's year
// and given its names and, where the date gives its year plainly, the age turned, the years
// married or the years since the death, as the year's export counts them.
#pragma once

#include <vector>

#include "calendar/calendar_entry.h"
#include "commands/family_list.h"

namespace qm {

// The entries of list in the calendar's year, in list order. Reads the database: failures are
// the program's RunErrors.
std::vector<CalendarEntry> CalendarEntriesOf(const FamilyList& list, int year);

}  // namespace qm
