// The names as the commands write them, in UTF-8: built on the name parts that paf/names reads,
// with the display name's layout, and the surname's accented letters in capitals too (MÜLLER,
// where the report's code page 437 capitals leave the ü).
#pragma once

#include <string>
#include <string_view>

#include "paf/names.h"

namespace qm {

struct Utf8Name {
  std::string givenNames;  // the given names as the display name has them, "" for none
  std::string surname;     // in capitals, accented letters too
  std::string name;        // the display name: given names, blank, surname, no trailing blanks
};

Utf8Name Utf8NameOf(const NameParts& parts);

// Code page 437 text in UTF-8 with every lower-case letter in capitals: a to z, and the accented
// letters (u with diaeresis becomes U with diaeresis, as in MÜLLER). Other characters are kept.
std::string CapitalsInUtf8(std::string_view cp437);

// Host text (a directory's name, an option's value) as valid UTF-8: each byte that does not
// begin a well-formed UTF-8 sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace qm
