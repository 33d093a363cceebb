// A family list from entries already read, from any kind of database: the reader chooses the
// entries of the list and fills each in full (family_entry.h); this source puts them in list
// order by the list core's calendar key and sort (lists/selection.h) and counts their
// occurrences by the list core's rule (lists/occurrences.h) from the entries' own numbers: the
// listed date's, and each person's recorded death.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "family/family_source.h"
#include "lists/list_settings.h"

namespace qm {

// A person's death as the counting reads it: recorded or not, and its numbers (all 0 for a
// death without a year).
struct MemberDeath {
  bool recorded = false;
  CountedDate date;
};

// What an occurrence on day of an entry of a list of kind counts, for every kind of database:
// the listed date's counts (lists/occurrences.h), no years for a birthday or a death's
// anniversary of one whose death is recorded... for a birthday of one whose death is recorded,
// nor for an anniversary when a spouse is known to have died before the day.
OccurrenceCounts EntryCountsOn(ListKind kind, const CountedDate& listed,
                               std::span<const MemberDeath> people, CalendarDate day);

// entries: the list's entries of kind, in any order; each entry's day and month given, its
// people as FamilyEntry has them (one, or the two spouses). Reads nothing and never fails.
std::unique_ptr<FamilySource> MakeEntriesSource(ListKind kind, std::vector<FamilyEntry> entries);

}  // namespace qm
