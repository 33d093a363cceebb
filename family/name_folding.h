// Names compared as a person types them: letter case and accents ignored, blanks collapsed
// ("anna muller" is "Anna MÜLLER", "STRASSE" is "Straße").
#pragma once

#include <string>
#include <string_view>

namespace qm {

// The UTF-8 text decomposed (NFD), its combining marks left out, case-folded, each run of blanks
// one blank and none at the ends.
std::string FoldedName(std::string_view text);

}  // namespace qm
