// The display name from the four name parts of NAME2.DAT.
#include "paf/names.h"

namespace qm {

std::string ComposeName(Machine& machine, std::string_view databasePath,
                        const IndividualRecord& individual) {
  std::string name = ReadNameText(machine, databasePath, individual.namePointers[0]);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (int part = 3; part >= 1; --part) {
    std::string given = ReadNameText(machine, databasePath, individual.namePointers[part]);
    if (!given.empty()) name = given + ' ' + name;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace qm
