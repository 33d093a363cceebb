// A family list from entries already read, from any kind of database: the reader chooses the
// entries of the list and fills each in full (family_entry.h); this source puts them in list
// order by the list core's calendar key and sort (lists/selection.h) and counts their
// occurrences by the list core's rule (lists/occurrences.h) from the entries' own numbers: the
// listed date's, and each person's recorded death.
#pragma once

#include <memory>
#include <vector>

#include "family/family_source.h"
#include "lists/list_settings.h"

namespace qm {

// entries: the list's entries of kind, in any order; each entry's day and month given, its
// people as FamilyEntry has them (one, or the two spouses). Reads nothing and never fails.
std::unique_ptr<FamilySource> MakeEntriesSource(ListKind kind, std::vector<FamilyEntry> entries);

}  // namespace qm
