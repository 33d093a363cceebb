// The family layer's rule of what an occurrence counts, for every kind of database: the list
// core's counts of the listed date (lists/occurrences.h), less what a recorded death takes away.
#pragma once

#include <span>

#include "family/family_source.h"
#include "lists/list_settings.h"

namespace qm {

// A person's death as the counting reads it: recorded or not, and its numbers (all 0 for a
// death without a year).
struct MemberDeath {
  bool recorded = false;
  CountedDate date;
};

// What an occurrence on day of an entry of a list of kind counts: the listed date's counts
// (lists/occurrences.h), no years for a birthday of one whose death is recorded, nor for an
// anniversary when a spouse is known to have died before the day.
OccurrenceCounts EntryCountsOn(ListKind kind, const CountedDate& listed,
                               std::span<const MemberDeath> people, CalendarDate day);

}  // namespace qm
