// The display name from the four name parts of NAME2.DAT.
#include "paf/names.h"

#include "platform/ascii_case.h"

namespace qm {

std::string ComposeName(Machine& machine, std::string_view databasePath,
                        const IndividualRecord& individual) {
  std::string name = AsciiUpper(ReadNameText(machine, databasePath, individual.namePointers[0]));
  for (int part = 3; part >= 1; --part) {
    std::string given = ReadNameText(machine, databasePath, individual.namePointers[part]);
    if (!given.empty()) name = given + ' ' + name;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace qm
