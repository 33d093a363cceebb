// The display name of an individual: given names in order, then the surname in capitals. The
// name parts come from NAME2.DAT through ReadNameText (paf/record_files.h).
#pragma once

#include <string>
#include <string_view>

#include "paf/record_files.h"

namespace qm {

// Surname (namePointers[0]) with a-z made A-Z, each non-empty given name (namePointers[3], then
// [2], then [1]) put in front of it with one blank, trailing blanks of the whole removed.
// Reads NAME2.DAT four times and keeps nothing.
std::string ComposeName(Machine& machine, std::string_view databasePath,
                        const IndividualRecord& individual);

}  // namespace qm
