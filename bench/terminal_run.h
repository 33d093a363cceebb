// The real program in a pseudo-terminal, driven through its menus as a person would: the
// database at "3.  C:\PAF\DATA", output to a file, the list of all birthdays, any key at
// "Hit <Enter>", then out through the screen item and "0.  Return to System". Measures what
// the presenter sends to the terminal, and the CPU the program uses and how often it wakes
// while it waits for a key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qm::bench {

struct TerminalRun {
  std::string binary;               // build/quillmark
  std::filesystem::path driveRoot;  // mapped as drive C:, holding PAF/DATA
  std::string reportName;           // typed at "Location and name of file: "
  double idleSeconds = 5;           // how long each key wait is watched
};

struct TerminalRunResult {
  std::string failure;        // empty when the run went as planned
  int64_t startBytes = 0;     // up to the location menu
  int64_t menuBytes = 0;      // from "3" at the location menu to the list menu
  int64_t listBytes = 0;      // from "1" at the list menu to "Hit <Enter>"
  int64_t totalBytes = 0;     // the whole run
  double listSeconds = 0;     // from "1" to the last byte before "Hit <Enter>" waited
  double listCpuSeconds = 0;  // the program's CPU over the same stretch
  // While a key is awaited: the CPU in percent of one core, and the wake-ups a second (the
  // program's voluntary context switches: each time it slept and was woken).
  double promptCpuPercent = -1;  // while "Hit <Enter>" waits
  double menuCpuPercent = -1;    // while the output menu waits
  double typingCpuPercent = -1;  // while "Location and name of file: " waits
  double promptWakeups = -1;
  double menuWakeups = -1;
  double typingWakeups = -1;
  long peakKb = 0;
  int exitStatus = -1;
};

TerminalRunResult RunInTerminal(const TerminalRun& run);

}  // namespace qm::bench
