// The program's start-up as each front end has it: how long it takes and how much memory and
// how many shared objects it maps, for quillmark --version, quillmark upcoming and the
// interactive program up to its first menu (in the pseudo-terminal of the tests).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/spread.h"

namespace qm::bench {

struct StartupFigures {
  std::string failure;    // empty when every run went as planned
  double seconds = 0;     // the median run: from fork to exit, or to the first menu on screen
  Spread time;            // of the runs
  long peakKb = 0;        // the highest of the runs
  int sharedObjects = 0;  // mapped into its processes, the executables' own libraries and all
};

// quillmark with arguments, standard input /dev/null and standard output into outputPath.
StartupFigures MeasureCommandStart(const std::string& binary,
                                   const std::vector<std::string>& arguments,
                                   const std::string& outputPath, int repeat);

// quillmark --drive C=driveRoot until "Where is the PAF database located?" is on the screen,
// then SIGTERM.
StartupFigures MeasureFirstMenu(const std::string& binary, const std::filesystem::path& driveRoot,
                                int repeat);

// The three starts, measured and printed as a table: --version, upcoming --days 14 on the
// database in databaseDirectory, and the first menu with drive C: at driveRoot. False when one
// did not go as planned.
bool ReportStartup(const std::string& binary, const std::filesystem::path& databaseDirectory,
                   const std::filesystem::path& driveRoot, const std::filesystem::path& work,
                   int repeat);

}  // namespace qm::bench
