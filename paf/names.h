// The display name of an individual: given names in order, then the surname in capitals.
#pragma once

#include <string>
#include <string_view>

#include "paf/record_files.h"

namespace qm {

std::string ComposeName(Machine& machine, std::string_view databasePath,
                        const IndividualRecord& individual);

}  // namespace qm
