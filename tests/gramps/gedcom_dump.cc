// Writes what the GEDCOM reader keeps of a file, one tab-separated line a person or family, for
// comparing our reading with another program's (compare_with_gramps.py):
//
//   P  xref  given names  surname  suffix  birth  dead (0/1)  death
//   F  xref  husband's xref  wife's xref  marriage  divorced (0/1)
//
// where a date is "qualifier day month year second-year calendar text" joined by "|". The
// warnings go to standard error.
//
//   gedcom_dump FILE
#include <iostream>
#include <string>

#include "gedcom/gedcom_reader.h"

namespace {

std::string Date(const qm::gedcom::GedcomDate& date) {
  if (date.empty()) return "";
  return std::to_string(static_cast<int>(date.qualifier)) + "|" + std::to_string(date.day) + "|" +
         std::to_string(date.month) + "|" + std::to_string(date.year) + "|" +
         std::to_string(date.secondYear) + "|" + std::to_string(static_cast<int>(date.calendar)) +
         "|" + (date.beforeCommonEra ? "BCE|" : "|") + std::string(date.text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gedcom_dump FILE\n";
    return 2;
  }
  qm::gedcom::GedcomWarnings warnings(argv[1]);
  qm::gedcom::GedcomRead read;
  std::string error;
  if (!qm::gedcom::ReadGedcomFile(argv[1], warnings, read, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  for (const std::string& line : warnings.Summary()) std::cerr << line << "\n";
  const qm::gedcom::GedcomTree& tree = read.tree;
  for (size_t i = 0; i < tree.peopleCount(); ++i) {
    const qm::gedcom::GedcomPerson person = tree.person(i);
    std::cout << "P\t" << person.xref << "\t" << person.givenNames << "\t" << person.surname << "\t"
              << person.nameSuffix << "\t" << Date(person.birth) << "\t" << person.dead << "\t"
              << Date(person.death) << "\n";
  }
  for (size_t i = 0; i < tree.familyCount(); ++i) {
    const qm::gedcom::GedcomFamily family = tree.family(i);
    auto xref = [&tree](std::optional<size_t> index) {
      return index ? std::string(tree.person(*index).xref) : std::string();
    };
    std::cout << "F\t" << family.xref << "\t" << xref(family.husband) << "\t" << xref(family.wife)
              << "\t" << Date(family.marriage) << "\t" << family.divorced << "\n";
  }
  return 0;
}
