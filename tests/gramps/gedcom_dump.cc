// Writes what the GEDCOM reader keeps of a file, one tab-separated line a person or family, for
// comparing our reading with another program's (compare_with_gramps.py), as DumpTree writes
// it (tests/support/gedcom_dump.h). The warnings go to standard error.
//
//   gedcom_dump FILE
#include <iostream>
#include <string>

#include "gedcom/gedcom_reader.h"
#include "tests/support/gedcom_dump.h"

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
  std::cout << qm::gedcom::DumpTree(read.tree, false);
  return 0;
}
