// quillmark calendar: the options, the lists read from the database, the PDF made whole and
// then written to its file, standard output or a printer queue.
#include "calendar/calendar_command.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "calendar/calendar_entries.h"
#include "calendar/calendar_pdf.h"
#include "calendar/time_names.h"
#include "commands/options/list_options.h"
#include "commands/options/people_options.h"
#include "family/database/database_list.h"
#include "family/database/database_output.h"
#include "host/common/command_line.h"
#include "host/common/command_output.h"
#include "host/common/replacing_file.h"
#include "host/common/words.h"
#include "host/printer/paper_size.h"
#include "platform/run_error.h"

namespace qm {

namespace {

constexpr const char* kHelp =
    "Usage: quillmark calendar [OPTION]... DIR|GEDFILE\n"
    "Makes a wall calendar of a year as a PDF from a PAF database (the directory DIR)\n"
    "or a GEDCOM file (GEDFILE): one landscape page a month, each birthday and\n"
    "wedding anniversary in its day's square with the age or the years married.\n"
    "Nothing in DIR, or beside GEDFILE, is written.\n"
    "\n"
    "  -y, --year YYYY           the year (default: this year; from 1 December on,\n"
    "                            the coming year)\n"
    "  -l, --list LIST           a list to show, as often as wanted: birthdays,\n"
    "                            living-birthdays, anniversaries, current-anniversaries\n"
    "                            or deaths (default: living-birthdays and\n"
    "                            current-anniversaries)\n"
    "      --living-limit YEARS  the living lists keep those born at most YEARS\n"
    "                            years ago (default 105), and ages are counted up\n"
    "                            to it\n"
    "  -w, --week-starts DAY     monday, sunday or saturday (default: as the locale\n"
    "                            has it, else monday)\n"
    "      --paper NAME          the paper: a4, letter, legal, a5 and the other names\n"
    "                            of /etc/papersize (default: as below)\n"
    "  -o, --output FILE         write FILE (replaced only once complete) instead of\n"
    "                            standard output\n"
    "  -p, --printer [QUEUE]     print on the printer queue QUEUE (--printer=QUEUE, or\n"
    "                            the word before DIR or GEDFILE), or on the default one\n"
    "  -h, --help                show this help\n"
    "\n"
    "Month and weekday names follow LC_TIME, the other words LC_MESSAGES. Without\n"
    "--paper the paper is the printer's, else the system's ($PAPERSIZE,\n"
    "/etc/papersize, the locale), else A4.\n";

struct CalendarOptions {
  std::optional<int> year;
  std::vector<ListKind> lists;
  std::optional<WeekStart> weekStart;
  std::optional<PaperSize> paper;
  std::string output;  // "" or "-": standard output
  bool print = false;
  std::string queue;  // "" for the default destination
  PeopleChoice people;
  ListPolicy policy;  // its living limit
  bool help = false;
  std::vector<std::string> operands;
};

WeekStart WeekStartOption(const char* value) {
  const std::string_view day = value;
  if (day == "monday") return WeekStart::kMonday;
  if (day == "sunday") return WeekStart::kSunday;
  if (day == "saturday") return WeekStart::kSaturday;
  throw UsageError(Format(Tr("--week-starts: '%s' is not monday, sunday or saturday"), value));
}

// As "--printer=$UNSET" or "--printer '' DIR" gives it: not the default queue, which --printer
// alone is, as "-o ''" is not standard output.
UsageError EmptyQueueName() {
  return UsageError(
      Tr("--printer: the queue name is empty (--printer alone is the default printer)"));
}

PaperSize PaperOption(const char* value) {
  const std::optional<PaperSize> paper = PaperSizeNamed(value);
  if (!paper) {
    throw UsageError(Format(Tr("--paper: '%s' is not a paper size (a4, letter, ...)"), value));
  }
  return *paper;
}

// The long options --paper and --living-limit have no short one.
constexpr int kPaperOption = 256;
constexpr int kLivingLimitOption = 257;

CalendarOptions ParseCalendarOptions(const std::vector<std::string>& arguments) {
  static const std::vector<option> kLongOptions =
      WithPeopleOptions({{"year", required_argument, nullptr, 'y'},
                         {"list", required_argument, nullptr, 'l'},
                         {"week-starts", required_argument, nullptr, 'w'},
                         {"paper", required_argument, nullptr, kPaperOption},
                         {"living-limit", required_argument, nullptr, kLivingLimitOption},
                         {"output", required_argument, nullptr, 'o'},
                         {"printer", optional_argument, nullptr, 'p'},
                         {"help", no_argument, nullptr, 'h'}});
  CalendarOptions options;
  options.operands = ParseOptions(arguments, "y:l:w:o:p::h", kLongOptions.data(),
                                  [&](int code, const char* value) {
                                    if (PeopleOption(code, value, options.people)) return;
                                    switch (code) {
                                      case 'y':
                                        options.year = NumberOption("year", value, 1, 9999);
                                        break;
                                      case 'l':
                                        AddListOption(options.lists, value);
                                        break;
                                      case 'w':
                                        options.weekStart = WeekStartOption(value);
                                        break;
                                      case kPaperOption:
                                        options.paper = PaperOption(value);
                                        break;
                                      case kLivingLimitOption:
                                        options.policy.livingLimit = LivingLimitOption(value);
                                        break;
                                      case 'o':
                                        options.output = OutputOption(value);
                                        break;
                                      case 'p':
                                        if (value != nullptr && *value == '\0') {
                                          throw EmptyQueueName();
                                        }
                                        options.print = true;
                                        options.queue = value != nullptr ? value : "";
                                        break;
                                      case 'h':
                                        options.help = true;
                                        break;
                                    }
                                  });
  if (options.help) return options;
  // "--printer QUEUE DIR": the queue is the first of two operands.
  if (options.print && options.queue.empty() && options.operands.size() == 2) {
    if (options.operands[0].empty()) {
      throw EmptyQueueName();
    }
    options.queue = options.operands[0];
    options.operands.erase(options.operands.begin());
  }
  if (options.print && !options.output.empty()) {
    throw UsageError(Tr("--output and --printer cannot both be given"));
  }
  if (options.queue.find('/') != std::string::npos) {
    throw UsageError(Tr("--printer takes a printer queue's name; --output writes a file"));
  }
  CheckPeopleChoice(options.people);
  options.lists = ListsToRead(options.lists, DefaultLists());
  return options;
}

// The entries of every list, each day's in the lists' order.
std::vector<CalendarEntry> ReadEntries(HostFileSystem& hostFiles, const CalendarOptions& options,
                                       const DatabasePath& databasePath, int year,
                                       std::ostream& err) {
  // The living lists count from the first day of the year, as export --from YYYY-01-01 does.
  const CalendarDate firstDay = MakeDate(year, 1, 1);
  std::vector<CalendarEntry> entries;
  const DatabaseList database(hostFiles, databasePath, options.lists, firstDay, options.people,
                              options.policy);
  WriteWarnings(database, err);
  for (const FamilyList* list : database.lists()) {
    database.Read([&] {
      std::vector<CalendarEntry> listed = CalendarEntriesOf(*list, year);
      entries.insert(entries.end(), std::make_move_iterator(listed.begin()),
                     std::make_move_iterator(listed.end()));
    });
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CalendarEntry& a, const CalendarEntry& b) {
                     return a.month != b.month ? a.month < b.month : a.day < b.day;
                   });
  return entries;
}

}  // namespace

int DefaultCalendarYear(CalendarDate today) {
  const int year = YearOf(today);
  return static_cast<unsigned>(today.month()) == 12 ? year + 1 : year;
}

int RunCalendar(const CalendarHost& host, const std::vector<std::string>& arguments,
                std::ostream& out, std::ostream& err, bool outIsStandardOutput) {
  return RunReporting("calendar", err, [&] {
    const CalendarOptions options = ParseCalendarOptions(arguments);
    if (options.help) {
      out << HelpWithPeopleOptions(kHelp, 28);
      return 0;
    }
    const DatabasePath databasePath = DatabaseOperand("calendar", options.operands);
    const bool toFile = !options.output.empty() && options.output != "-";
    if (!toFile && !options.print && outIsStandardOutput && ::isatty(STDOUT_FILENO)) {
      throw UsageError(
          Tr("standard output is a terminal: give --output FILE or --printer, or "
             "redirect it"));
    }
    if (toFile) {
      CheckOutputIsNotDatabase(options.output, databasePath);
    } else if (!options.print) {
      CheckStandardOutputIsNotDatabase(databasePath);
    }
    const int year = options.year.value_or(DefaultCalendarYear(Today()));
    CalendarNames names = LocaleCalendarNames();
    if (options.weekStart) names.weekStart = *options.weekStart;
    const std::vector<CalendarEntry> entries =
        ReadEntries(host.files, options, databasePath, year, err);

    if (options.print) {
      try {
        host.printPdf(
            options.queue, Format(Tr("Quillmark calendar %d"), year),
            [&](PaperSize printers) {
              return RenderCalendarPdf(year, entries, names, options.paper.value_or(printers));
            },
            [&](const std::string& what) { err << "quillmark: " << what << "\n"
                                               << std::flush; });
      } catch (const RunError& error) {
        throw CommandFailure(
            (options.queue.empty() ? std::string(Tr("the default printer")) : options.queue) +
            ": " + error.what());
      }
      return 0;
    }
    const std::string pdf =
        RenderCalendarPdf(year, entries, names, options.paper.value_or(SystemPaperSize()));
    if (pdf.empty()) throw CommandFailure("Out of memory");
    if (!toFile) {
      out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
      FlushStandardOutput(out);
      return 0;
    }
    const std::unique_ptr<ReplacingFile> file =
        OpenReplacingOutputFile(options.output, OutputCheckFor(databasePath));
    file->stream().write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    CommitOutputFile(*file, options.output);
    return 0;
  });
}

}  // namespace qm
