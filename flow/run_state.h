// The run state: the values that live as long as the program, owned by the main loop and read by
// the list and report code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

enum OutputTarget : int16_t { kTargetScreen = 1, kTargetPrinter = 2, kTargetFile = 3 };

// The item chosen in the list menu: 1-4 make a list; 5 ("0.  Return to System") and -1 (Esc)
// end the program.
enum ListKind : int16_t {
  kAllBirthdays = 1,
  kLivingBirthdays = 2,
  kAllMarriages = 3,
  kLivingMarriages = 4,
};

struct ColourPair {
  int16_t foreground;
  int16_t background;
};

struct RunState {
  int16_t currentYear = 0;
  std::string databasePath;  // ends in a drive colon or a backslash
  int32_t individualCount = 0;
  int32_t marriageCount = 0;
  int16_t outputTarget = kTargetScreen;
  int16_t listKind = kAllBirthdays;
  int16_t screenPageLines = 22;
  int16_t printerPageLines = 60;
  ColourPair promptColours{7, 1};    // prompts, blanked prompt rows, report text
  ColourPair closingColours{14, 4};  // "Hit <Enter>"
  ColourPair progressColours{2, 1};  // the progress display

  // Output channel 1: the report file, open from the file selection to the end of the report.
  int outputChannel = -1;  // a DosFiles handle, -1 when closed
  std::string outputFileName;

  // The list: parallel arrays, index 0 unused, entries at 1..entryCount.
  std::vector<int32_t> entryKeys;
  std::vector<int32_t> entryRecords;
  int32_t entryCount = 0;

  // The message of the failure that ended the run ("Path not found"), "" otherwise; the host
  // repeats it once the terminal is given back.
  std::string failureMessage;

  // The form of a date field that holds no date, four NUL bytes; prepared at start-up.
  std::string emptyDate;
};

}  // namespace qm
