// A PAF 2.x database's lists for the commands and the wall calendar: collected and ordered by the
// list core (lists/selection) from the database in memory, keeping only each entry's record
// number and calendar key; an entry's names and date are read again when it is written, as the
// report reads each record again for its line, and what an occurrence counts is the list core's
// rule (lists/occurrences.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "family/family_source.h"
#include "lists/list_settings.h"
#include "platform/dos_files.h"

namespace qm {

// The entries of kind from the PAF 2.x database at databasePath in files (a DOS path ending in
// "\" or ":"), collected and sorted here; the living lists count their limits from currentYear.
// Failures, here and in the source's reads, are the program's RunErrors ("File not found",
// "Subscript out of range", ...). files must outlive the source.
std::unique_ptr<FamilySource> MakePafFamilySource(DosFiles& files, std::string_view databasePath,
                                                  ListKind kind, int16_t currentYear);

}  // namespace qm
