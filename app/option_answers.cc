// The answers to --help, --version and a bad option, written where a GNU tool writes them.
#include "app/option_answers.h"

#include <iostream>

namespace qm {

namespace {

constexpr const char* kHelp =
    "Makes calendars of birthdays and wedding anniversaries from a family history database.\n"
    "Drive A: is the directory Quillmark is started in, so the first menu's \"1.  A:\" reads the\n"
    "database there; C: is / with that directory as its current directory; B: is not mapped.\n"
    "\n"
    "  --drive X=DIR     drive X: is the directory DIR instead\n"
    "  --printer NAME    print to the printer queue NAME (default: the default printer),\n"
    "                    as a PDF of the report\n"
    "  --printer PATH    print to a file or device (any value with a /), appending the\n"
    "                    printer's bytes; a PATH ending in .pdf gets the run's reports as PDF\n"
    "  --printer-raw     send the printer's bytes unchanged, for a character printer on a\n"
    "                    raw queue (or a file ending in .pdf)\n"
    "  --no-mouse        work without the mouse\n"
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "Commands, which read a PAF database (the directory DIR) or a GEDCOM file\n"
    "(GEDFILE) without a terminal and write nothing beside it; each has its own help,\n"
    "'quillmark COMMAND --help':\n"
    "  export DIR|GEDFILE    write a list as an iCalendar file, CSV, text or contacts\n"
    "  upcoming DIR|GEDFILE  show the birthdays and anniversaries of the coming days\n"
    "  calendar DIR|GEDFILE  make a wall calendar of a year, a PDF of twelve months\n"
    "  sync URL DIR|GEDFILE  keep a calendar on a CalDAV server (URL) holding the events\n";

}  // namespace

std::optional<HostOptions> TakeHostOptions(const std::vector<std::string>& arguments, int& status) {
  std::string error;
  std::optional<HostOptions> options = ParseHostOptions(arguments, error);
  // The parse result is tested first, so the directories are resolved only when there are options.
  // Both steps come before the help, so "--help --drive C=/no/such/directory" ends in the usage
  // error.
  if (!options || !ResolveDriveDirectories(*options, error)) {
    std::cerr << "quillmark: " << error << "\n" << kTryHelp << "\n";
    status = kUsageStatus;
    return std::nullopt;
  }
  if (options->help) {
    std::cout << kHostUsage << "\n\n" << kHelp;
    status = 0;
    return std::nullopt;
  }
  // Reached only without --help: "-hV" shows the help and not the version.
  if (options->version) {
    std::cout << "quillmark " << QUILLMARK_VERSION << "\n";
    status = 0;
    return std::nullopt;
  }
  // The status is left as the caller set it; it is written only on the paths that return nothing.
  return options;
}

}  // namespace qm
