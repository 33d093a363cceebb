// What the list code reads: the list kind, where the report goes, the database and its record
// counts, the current year, the page lengths and the colours. The main loop's run state
// (flow/run_state.h) is built on these settings and adds what only the menus use; a caller
// without menus (a test, an export) fills them in directly.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

enum OutputTarget : int16_t { kTargetScreen = 1, kTargetPrinter = 2, kTargetFile = 3 };

// The item chosen in the list menu: 1-4 make a list; 5 ("0.  Return to System") and -1 (Esc)
// end the program. The death dates are a list the menu does not offer, for the commands.
enum ListKind : int16_t {
  kAllBirthdays = 1,
  kLivingBirthdays = 2,
  kAllMarriages = 3,
  kLivingMarriages = 4,
  kAllDeaths = 6,
};

// The lists of marriages; every other kind lists individuals.
constexpr bool ListsMarriages(int16_t listKind) {
  return listKind == kAllMarriages || listKind == kLivingMarriages;
}

struct ColourPair {
  int16_t foreground;
  int16_t background;
};

struct ListSettings {
  int16_t currentYear = 0;
  std::string databasePath;  // ends in a drive colon or a backslash
  int32_t individualCount = 0;
  int32_t marriageCount = 0;
  int16_t outputTarget = kTargetScreen;
  int16_t listKind = kAllBirthdays;
  int16_t screenPageLines = 22;
  int16_t printerPageLines = 60;
  ColourPair promptColours{7, 1};    // prompts, blanked prompt rows, report text
  ColourPair progressColours{2, 1};  // the progress display
};

}  // namespace qm
