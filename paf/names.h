// The name of an individual: its parts as NAME2.DAT holds them (through ReadNameText,
// paf/record_files.h), and the display name the report prints, given names in order, then the
// surname in capitals. Other forms of the name (the exports' UTF-8) are built on the parts
// elsewhere.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "paf/record_files.h"

namespace qm {

struct NameParts {
  std::string surname;                    // namePointers[0], as stored
  std::array<std::string, 3> givenNames;  // namePointers[1] to [3], as stored ("" for none)
};

// Reads NAME2.DAT four times, in the order the display name is put together: the surname, then
// given names 3, 2 and 1.
NameParts ReadNameParts(DosFiles& files, std::string_view databasePath,
                        const IndividualRecord& individual);

// Each non-empty given name, in order, followed by one blank: what stands before the surname.
std::string GivenNamesPrefix(const NameParts& parts);

// Removes the blanks at the end of text.
void TrimTrailingBlanks(std::string& text);

// GivenNamesPrefix and the surname with a-z made A-Z, trailing blanks of the whole removed.
std::string ComposeName(const NameParts& parts);
// The same, read from NAME2.DAT; keeps nothing.
std::string ComposeName(DosFiles& files, std::string_view databasePath,
                        const IndividualRecord& individual);

}  // namespace qm
