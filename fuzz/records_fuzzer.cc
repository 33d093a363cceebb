// Fuzzes the database readers over arbitrary file bytes: the record counts, every record read,
// the packed dates and the display names. The input is split into the three files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "paf/names.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "platform/pc.h"
#include "platform/run_error.h"
#include "tests/support/fake_file_system.h"

namespace {

class NullPrinter final : public qm::PrinterSink {
 public:
  void Write(std::string_view) override {}
  void EndJob() override {}
};

void ReadEverything(qm::Machine& machine, const std::string& path) {
  const int32_t individuals = qm::ReadRecordCount(machine.files, path, "INDIV2.DAT");
  const int32_t marriages = qm::ReadRecordCount(machine.files, path, "MARR2.DAT");
  qm::DateParts parts;
  // Records past a file's end read as zeros, so a bounded walk covers every stored byte.
  for (int32_t rin = 0; rin <= 80 && rin <= individuals + 1; ++rin) {
    const qm::IndividualRecord person = qm::ReadIndividual(machine.files, path, rin);
    qm::DecodePafDate(person.birthDate, parts);
    qm::DecodePafDate(person.deathDate, parts);
    (void)qm::ComposeName(machine.files, path, person);
  }
  for (int32_t mrin = 0; mrin <= 200 && mrin <= marriages + 1; ++mrin) {
    const qm::MarriageRecord marriage = qm::ReadMarriage(machine.files, path, mrin);
    qm::DecodePafDate(marriage.marriageDate, parts);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two length bytes each for INDIV2.DAT and MARR2.DAT, then their bytes, NAME2.DAT the rest.
  if (size < 4) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t individualLength = std::min<size_t>(size - 4, data[0] | (data[1] << 8));
  size_t marriageLength = std::min<size_t>(size - 4 - individualLength, data[2] | (data[3] << 8));
  qm::testing::FakeFileSystem files("/db");
  files.Put("INDIV2.DAT", input.substr(4, individualLength));
  files.Put("MARR2.DAT", input.substr(4 + individualLength, marriageLength));
  files.Put("NAME2.DAT", input.substr(4 + individualLength + marriageLength));

  NullPrinter printer;
  qm::FixedClock clock("12-22-2026");
  qm::Pc pc(files, printer, clock);
  pc.files().MapDrive('C', "/db", "\\");
  pc.files().SetCurrentDrive('C');

  try {
    ReadEverything(pc.machine(), "C:\\");
  } catch (const qm::RunError&) {
    // "Overflow" for an absurd count is the one way these readers may end a run here.
  }

  // Every 4-byte window is also a date.
  qm::DateParts parts;
  for (size_t i = 0; i + 4 <= size; ++i) {
    qm::DecodePafDate({data[i], data[i + 1], data[i + 2], data[i + 3]}, parts);
  }
  return 0;
}
