// How an entry is worded in the calendar and in the list of what is coming up:
//   recurring   "Birthday: Anna MÜLLER"
//               "Wedding anniversary: Karl MÜLLER and Anna SCHÄFER"
//               "Death anniversary: Anna MÜLLER"
//   one year    "Anna MÜLLER turns 75"
//               "Emma WEBER born 1927, 100 years ago" (one who died, or was born over 105
//                                                       years before)
//               "Karl and Anna MÜLLER: 50th wedding anniversary"
//               "Karl MÜLLER and Anna SCHÄFER: 50th wedding anniversary"
//               "Anna MÜLLER died 1983, 43 years ago"
// A year is counted only when the date gives it without before, about or after, and only for
// a later year; otherwise one year's text is the recurring one. A person without a name is
// "RIN 12" here, a spouse not recorded "Unknown".
#pragma once

#include <string>

#include "commands/family_list.h"

namespace qm {

std::string RecurringSummary(Occasion occasion, const FamilyEntry& entry);
std::string SummaryInYear(Occasion occasion, const FamilyEntry& entry, int year);

// The name, or both spouses' names joined by " and " ("Unknown" for one not recorded).
std::string EntryNames(const FamilyEntry& entry);

// The date as the lists show it, without the blanks in front: "ABT  10 Feb 1851/ 1852".
std::string ShownDate(const FamilyEntry& entry);

}  // namespace qm
