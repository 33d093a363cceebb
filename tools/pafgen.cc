// pafgen: writes a sample PAF database from a text description (tools/paf_writer.h gives the
// format), or a made-up benchmark database.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/paf_writer.h"

namespace {

// Exit code 2 marks a wrong command line; a run that fails returns 1.
int Usage() {
  std::cerr << "usage: pafgen DESCRIPTION DIRECTORY\n"
               "       pafgen --benchmark DIRECTORY [INDIVIDUALS [MARRIAGES]]\n"
               "       pafgen --maximal DIRECTORY   (16,383 individuals, every name distinct)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 3 && std::string(argv[1]) == "--benchmark" && argc <= 5) {
      int individuals = argc >= 4 ? std::stoi(argv[3]) : 16383;
      int marriages = argc >= 5 ? std::stoi(argv[4]) : 8000;
      // 32767 is the highest RIN and MRIN. Text that is no number makes stoi throw instead and
      // ends in the last handler.
      if (individuals < 0 || individuals > 32767 || marriages < 0 || marriages > 32767) {
        return Usage();
      }
      qm::WritePafDatabase(qm::MakeBenchmarkDatabase(individuals, marriages), argv[2]);
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--maximal") {
      qm::WritePafDatabase(qm::MakeBenchmarkDatabase(16383, 8000, 1, true), argv[2]);
      return 0;
    }
    // The count is tested first, so argv[1] exists when its first character is read. A mistyped
    // option gets the usage text instead of being opened as a file.
    if (argc != 3 || argv[1][0] == '-') return Usage();
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::cerr << "pafgen: cannot read " << argv[1] << "\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsing finishes before writing starts, so a bad description leaves the directory untouched.
    qm::WritePafDatabase(qm::ParseDescription(text.str()), argv[2]);
    return 0;
  } catch (const qm::DescriptionError& error) {
    // This handler must precede the std::exception one, which would also catch a DescriptionError.
    std::cerr << argv[1] << ": " << error.what() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "pafgen: " << error.what() << "\n";
  }
  return 1;
}
