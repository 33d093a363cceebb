// The export commands as a user runs them: build/quillmark export ... in a child process, its
// output into a file, timed from fork to exit, with the child's peak memory. Stdin is
// /dev/null, as under cron.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/spread.h"

namespace qm::bench {

struct ExportRun {
  std::string binary;
  std::vector<std::string> arguments;  // after the binary: "export", "--format", "ics", ...
  std::string outputPath;              // standard output goes here
  int repeat = 3;                      // runs; the median's figures are reported
};

struct ExportRunResult {
  std::string failure;  // empty when every run ended with status 0
  double seconds = 0;   // wall time of the median run
  Spread time;          // of the runs' wall times
  double cpuSeconds = 0;
  long peakKb = 0;  // the highest of the runs
  int64_t outputBytes = 0;
};

ExportRunResult RunExport(const ExportRun& run);

// A command beside the plain program doing the same work (bench/export_floor.cc): run by turns,
// repeat times each, so that both are measured in the same minutes of a shared machine. ratio:
// each command run's time over that of the floor run just after it.
struct ExportPair {
  ExportRunResult command;
  ExportRunResult floor;
  Spread ratio;
};
ExportPair RunExportBeside(const ExportRun& command, const ExportRun& floor);

}  // namespace qm::bench
