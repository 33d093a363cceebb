// A person's sex as a tree records it, for the entries and the family links alike.
#pragma once

#include <cstdint>

namespace qm {

// A person's sex as recorded; not recorded, or neither, is kUnknown (a PAF 2.x database records
// none).
enum class Sex : uint8_t { kUnknown, kMale, kFemale };

}  // namespace qm
