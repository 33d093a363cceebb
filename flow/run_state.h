// The run state: the values that live as long as the program, owned by the main loop. The part
// the lists read is lists/list_settings.h; the rest belongs to the menus and the output file.
#pragma once

#include <string>

#include "lists/list_entries.h"
#include "lists/list_settings.h"

namespace qm {

struct RunState : ListSettings {
  ColourPair closingColours{14, 4};  // "Hit <Enter>"

  // Output channel 1: the report file, open from the file selection to the end of the report.
  int outputChannel = -1;  // a DosFiles handle, -1 when closed
  std::string outputFileName;

  // The current list, made afresh for each.
  ListEntries entries;

  // The message of the failure that ended the run ("Path not found"), "" otherwise; and what
  // the host writes once the terminal is given back, which also names what failed
  // ("Path not found: C:\FAMILY\PAF").
  std::string failureMessage;
  std::string failureDetail;
};

}  // namespace qm
