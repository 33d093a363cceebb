// The report file through the program's own list collection and report writer.
#include "tests/support/interactive_report.h"

#include "flow/progress.h"
#include "flow/report.h"
#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "lists/selection.h"
#include "paf/record_files.h"
#include "tests/support/headless_machine.h"
#include "tests/support/test_files.h"

namespace qm::testing {

std::string InteractiveReportFile(const std::filesystem::path& directory, int16_t listKind,
                                  int16_t currentYear) {
  HeadlessMachine headless;
  const std::filesystem::path copy = headless.root() / "FAMILY";
  std::filesystem::copy(directory, copy);
  ListSettings state;
  state.currentYear = currentYear;
  state.databasePath = "C:\\FAMILY\\";
  state.individualCount =
      ReadRecordCount(headless.machine().files, state.databasePath, "INDIV2.DAT");
  state.marriageCount = ReadRecordCount(headless.machine().files, state.databasePath, "MARR2.DAT");
  state.listKind = listKind;
  state.outputTarget = kTargetFile;
  DosFiles::Handle outputChannel = headless.files().CreateOutput("C:\\REPORT.TXT");
  ListEntries entries;
  CollectEntries(headless.machine(), state, entries);
  SortEntries(entries);
  WriteReport(headless.machine(), state, entries, outputChannel);
  return ReadTestFile(headless.root() / "REPORT.TXT");
}

}  // namespace qm::testing
