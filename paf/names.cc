// The name parts of NAME2.DAT and the display name made from them.
#include "paf/names.h"

#include "platform/ascii_case.h"

namespace qm {

// Pointer 0 leads to the surname and pointers 1 to 3 to givenNames[0] to [2]. The texts are read
// in the order 0, 3, 2, 1.
NameParts ReadNameParts(DosFiles& files, std::string_view databasePath,
                        const IndividualRecord& individual) {
  NameParts parts;
  parts.surname = ReadNameText(files, databasePath, individual.namePointers[0]);
  for (int part = 3; part >= 1; --part) {
    parts.givenNames[static_cast<size_t>(part - 1)] =
        ReadNameText(files, databasePath, individual.namePointers[static_cast<size_t>(part)]);
  }
  return parts;
}

// Empty parts add no blank: "Ann", "", "Lee" give "Ann Lee ", ready for a surname to follow.
std::string GivenNamesPrefix(const NameParts& parts) {
  std::string prefix;
  for (const std::string& given : parts.givenNames) {
    if (!given.empty()) prefix.append(given).push_back(' ');
  }
  return prefix;
}

// Removes blanks only, not tabs; a text of nothing but blanks becomes empty.
void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// Without a surname the prefix's last blank would remain, hence the trim.
std::string ComposeName(const NameParts& parts) {
  std::string name = GivenNamesPrefix(parts) + AsciiUpper(parts.surname);
  TrimTrailingBlanks(name);
  return name;
}

std::string ComposeName(DosFiles& files, std::string_view databasePath,
                        const IndividualRecord& individual) {
  return ComposeName(ReadNameParts(files, databasePath, individual));
}

}  // namespace qm
