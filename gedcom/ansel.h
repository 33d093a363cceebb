// ANSEL (ANSI/NISO Z39.47), the character set GEDCOM 5.5 takes as its default, with the
// characters GEDCOM adds to it. Bytes 0-127 are ASCII. Of the upper half, A1-CF are letters and
// signs of their own, and E0-FE are combining marks written BEFORE the letter they sit on
// ("E8 'u'" is u with diaeresis), the reverse of Unicode's order. 88 and 89 (the start and end
// of a part left out of sorting) are dropped; 8D and 8E are the zero-width joiner and non-joiner.
// A byte the table leaves empty becomes U+FFFD, and is said.
#pragma once

#include <string>
#include <string_view>

namespace qm::gedcom {

// The ANSEL text as UTF-8, each run of combining marks moved after the letter that follows it
// (in the order written). Marks with no letter after them end the text as they are. Not
// normalised: the caller composes (NFC).
// undefined, where given, is set when a byte the table leaves empty was met.
std::string AnselToUtf8(std::string_view ansel, bool* undefined = nullptr);

}  // namespace qm::gedcom
