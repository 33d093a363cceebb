// One benchmark case: a list (CollectEntries, SortEntries, WriteReport) made on a PC without a
// terminal, over a database on real files, timed and counted. The PC's host files are counted;
// the lists are the program's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/spread.h"
#include "lists/list_settings.h"
#include "tests/support/fake_file_system.h"

namespace qm::bench {

using testing::FileCallCounts;

struct ListCase {
  std::filesystem::path driveRoot;  // drive C:, holding PAF\DATA in some letter case
  int16_t listKind = kAllBirthdays;
  int16_t outputTarget = kTargetFile;
  std::filesystem::path reportPath;   // the report file, in the drive root
  std::filesystem::path printerPath;  // the printer's file sink
  int repeat = 3;                     // runs; the times reported are the median run's
  int reports = 1;  // the list made this many times in each run, into the same printer
  // After the runs, one more that records the record reads, then the floor: those reads
  // replayed as plain open, pread and close, repeat times (read_floor.h).
  bool floor = false;
};

struct ListCaseResult {
  double seconds = 0;  // collection, sort and report together: the median run's
  Spread total;        // of the runs' whole times (median, lowest, highest)
  double collectSeconds = 0;
  double sortSeconds = 0;
  double reportSeconds = 0;
  int32_t recordsExamined = 0;  // records walked by the collection
  int32_t entries = 0;
  FileCallCounts counts;     // of one run, the record counts' reads not included
  int64_t keysAnswered = 0;  // screen pages ended by a key, one run
  int64_t outputBytes = 0;   // report file or printer stream, one run
  long setUpKb = 0;          // peak resident memory before the first run
  double floorSeconds = 0;   // the median replay of the record reads, when asked for
  Spread floor;              // of the replays
  Spread ratio;              // of each run's time over the replay that followed it
  long peakKb = 0;           // peak resident memory at the end
};

// Runs the case in this process. Throws RunError where the program would end the run.
ListCaseResult RunListCase(const ListCase& listCase);

// A result as one line of text and back, for a case run in a child process.
std::string FormatResult(const ListCaseResult& result);
bool ParseResult(const std::string& line, ListCaseResult& result);

}  // namespace qm::bench
