// quillmark export: a list of the database as a calendar, CSV or text, on standard output or
// in a file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "commands/commands.h"
#include "commands/commands_internal.h"
#include "commands/icalendar_writer.h"
#include "commands/options/list_options.h"
#include "commands/options/people_options.h"
#include "commands/table_formats.h"
#include "commands/vcard_writer.h"
#include "family/database/database_list.h"
#include "family/database/database_output.h"
#include "host/common/command_line.h"
#include "host/common/command_output.h"
#include "host/common/words.h"
#include "platform/ascii_case.h"

namespace qm {

namespace {

constexpr const char* kHelp =
    "Usage: quillmark export [OPTION]... DIR|GEDFILE\n"
    "Writes a list of family dates from a PAF database (the directory DIR) or a\n"
    "GEDCOM file (GEDFILE) as an iCalendar file, CSV or text, in UTF-8. Nothing in\n"
    "DIR, or beside GEDFILE, is written.\n"
    "\n"
    "  -l, --list LIST      birthdays, living-birthdays, anniversaries,\n"
    "                       current-anniversaries or deaths; given more than once,\n"
    "                       every list given, in one file (default: living-birthdays\n"
    "                       and current-anniversaries)\n"
    "      --living-limit YEARS\n"
    "                       the living lists keep those born at most YEARS years\n"
    "                       ago (default 105), and ages are counted up to it\n"
    "  -f, --format FORMAT  ics (the default), csv, text or vcf (contacts: a vCard\n"
    "                       4.0 card for each living person of the lists, with the\n"
    "                       birthday and the wedding day of a current marriage)\n"
    "      --bom            csv only: begin with a UTF-8 byte order mark, which some\n"
    "                       spreadsheet programs need to read UTF-8\n"
    "  -o, --output FILE    write FILE (replaced only once complete) instead of\n"
    "                       standard output\n"
    "  -y, --years N        ics only: instead of yearly events, one event for each\n"
    "                       day in the next N years (1 to 100), with ages and years\n"
    "  -n, --name TEXT      ics only: the calendar's name (default: the lists and the\n"
    "                       database's name, the nearest directory up its path not\n"
    "                       named DATA, PAF, PAF2 or the like, such as \"All birthdays\n"
    "                       (family)\" for ~/family/PAF/DATA; a GEDCOM file's name\n"
    "                       without its extension)\n"
    "      --remind TIME    ics only: an alarm TIME before each event: 3d (days), 1w\n"
    "                       (weeks) or 12h (hours); given more than once, an alarm\n"
    "                       for each. The events last all day: an alarm in days or\n"
    "                       weeks goes off at --remind-at's time of the day that many\n"
    "                       days before (1d: the day before, 0d: the day itself), one\n"
    "                       in hours that long before the day begins (12h: noon the\n"
    "                       day before)\n"
    "      --remind-at HH:MM  the time of day of the alarms in days or weeks, in the\n"
    "                       calendar's local time (default 09:00)\n"
    "      --from DATE      count from DATE (YYYY-MM-DD) instead of today: the living\n"
    "                       lists' limits, the --years and the CSV's ages\n"
    "  -h, --help           show this help\n"
    "\n"
    "The words of the entries follow LC_MESSAGES (German, else English).\n";

enum class Format { kIcs, kCsv, kText, kVcf };

struct ExportOptions {
  std::vector<ListKind> lists;
  Format format = Format::kIcs;
  bool byteOrderMark = false;
  std::string output;  // "" or "-": standard output
  int years = 0;
  std::optional<std::string> name;
  std::optional<CalendarDate> from;
  std::vector<Reminder> reminders;
  std::optional<int> remindAtMinutes;
  PeopleChoice people;
  size_t contactLists = 0;  // vcf: the lists of the cards, the first of lists
  ListPolicy policy;        // its living limit
  bool help = false;
  std::vector<std::string> operands;
};

Format FormatOption(const char* value) {
  const std::string_view name = value;
  if (name == "ics") return Format::kIcs;
  if (name == "csv") return Format::kCsv;
  if (name == "text") return Format::kText;
  if (name == "vcf") return Format::kVcf;
  throw UsageError(qm::Format(Tr("unknown format '%s' (formats: ics, csv, text, vcf)"), value));
}

// The lists whose people have cards, whichever of a pair of lists is given: the birthdays
// (of whom the writer keeps the living, vcard_writer.h) and the current marriages.
std::vector<ListKind> ContactLists(const std::vector<ListKind>& lists) {
  std::vector<ListKind> living;
  for (const ListKind kind : lists) {
    ListKind kept = kind;
    if (kind == kLivingBirthdays) kept = kAllBirthdays;
    if (kind == kAllMarriages) kept = kLivingMarriages;
    if (kept != kAllBirthdays && kept != kLivingMarriages) {
      throw UsageError(qm::Format(Tr("the vcf format has cards of the living: list '%s' has none"),
                                  InfoOf(kind).name.data()));
    }
    if (std::find(living.begin(), living.end(), kept) == living.end()) living.push_back(kept);
  }
  return living;
}

enum { kFrom = 256, kBom, kRemind, kRemindAt, kLivingLimit };
constexpr const char* kShortOptions = "l:f:o:y:n:h";

// The long options, export's own and the people filters, ended by an entry with a null name.
const std::vector<option>& LongOptions() {
  static const std::vector<option> kLongOptions =
      WithPeopleOptions({{"list", required_argument, nullptr, 'l'},
                         {"format", required_argument, nullptr, 'f'},
                         {"output", required_argument, nullptr, 'o'},
                         {"years", required_argument, nullptr, 'y'},
                         {"name", required_argument, nullptr, 'n'},
                         {"from", required_argument, nullptr, kFrom},
                         {"bom", no_argument, nullptr, kBom},
                         {"remind", required_argument, nullptr, kRemind},
                         {"remind-at", required_argument, nullptr, kRemindAt},
                         {"living-limit", required_argument, nullptr, kLivingLimit},
                         {"help", no_argument, nullptr, 'h'}});
  return kLongOptions;
}

ExportOptions ParseExportOptions(const std::vector<std::string>& arguments) {
  ExportOptions options;
  bool yearsGiven = false;
  options.operands = ParseOptions(
      arguments, kShortOptions, LongOptions().data(), [&](int code, const char* value) {
        if (PeopleOption(code, value, options.people)) return;
        switch (code) {
          case 'l':
            AddListOption(options.lists, value);
            break;
          case 'f':
            options.format = FormatOption(value);
            break;
          case 'o':
            options.output = OutputOption(value);
            break;
          case 'y':
            options.years = NumberOption("years", value, 1, 100);
            yearsGiven = true;
            break;
          case 'n':
            options.name = value;
            break;
          case kFrom:
            options.from = DateOption("from", value);
            break;
          case kBom:
            options.byteOrderMark = true;
            break;
          case kRemind:
            AddReminderOption(options.reminders, value);
            break;
          case kRemindAt:
            options.remindAtMinutes = TimeOfDayOption("remind-at", value);
            break;
          case kLivingLimit:
            options.policy.livingLimit = LivingLimitOption(value);
            break;
          case 'h':
            options.help = true;
            break;
        }
      });
  if (options.help) return options;
  if (yearsGiven && options.format != Format::kIcs) {
    throw UsageError(Tr("--years is for the ics format only"));
  }
  if (options.name && options.format != Format::kIcs) {
    throw UsageError(Tr("--name is for the ics format only"));
  }
  if (!options.reminders.empty() && options.format != Format::kIcs) {
    throw UsageError(Tr("--remind is for the ics format only"));
  }
  if (options.remindAtMinutes && options.reminders.empty()) {
    throw UsageError(Tr("--remind-at sets the time of the alarms that --remind adds"));
  }
  if (options.byteOrderMark && options.format != Format::kCsv) {
    throw UsageError(Tr("--bom is for the csv format only"));
  }
  CheckPeopleChoice(options.people);
  options.lists = ListsToRead(options.lists, DefaultLists());
  if (options.format == Format::kVcf) {
    options.lists = ContactLists(options.lists);
    options.contactLists = options.lists.size();
    // Who is living (vcard_writer.h) is read from both birthday lists.
    for (const ListKind kind : {kLivingBirthdays, kAllBirthdays}) {
      if (std::find(options.lists.begin(), options.lists.end(), kind) == options.lists.end()) {
        options.lists.push_back(kind);
      }
    }
  }
  return options;
}

// A directory name that says only that a PAF database is there, in any letter case: DATA,
// DATABASE, PAF, PAFDATA, or PAF and a version number (PAF2, PAF5).
bool IsGenericDirectoryName(std::string_view name) {
  const std::string upper = AsciiUpper(name);
  if (upper == "DATA" || upper == "DATABASE" || upper == "PAF" || upper == "PAFDATA") return true;
  return upper.size() > 3 && upper.compare(0, 3, "PAF") == 0 &&
         upper.find_first_not_of("0123456789", 3) == std::string::npos;
}

// The name a database goes by: the nearest name up its directory's path that is not a generic
// one ("family" for ~/family/PAF/DATA), else the directory's own name.
std::string DatabaseName(const DatabasePath& database) {
  const std::filesystem::path path(database.path);
  // A GEDCOM file goes by its name without its extension ("smith" for smith.ged).
  if (database.IsGedcom()) return path.stem().string();
  for (std::filesystem::path up = path; up.has_filename(); up = up.parent_path()) {
    std::string name = up.filename().string();
    if (!IsGenericDirectoryName(name)) return name;
  }
  return path.filename().string();
}

// "All birthdays (paf)": the lists and the name the database goes by, never the path that
// leads there.
std::string CalendarName(const std::vector<const FamilyList*>& lists,
                         const DatabasePath& database) {
  std::string title;
  for (const FamilyList* list : lists) {
    if (!title.empty()) title += ", ";
    title += Tr(InfoOf(list->kind()).title.data());
  }
  const std::string name = DatabaseName(database);
  return name.empty() ? title : title + " (" + name + ")";
}

// The latest change of the database's files: the calendar's DTSTAMP, so that two exports of an
// unchanged database are the same file.
std::time_t DatabaseStamp(const DatabasePath& database) {
  std::time_t latest = 0;
  std::error_code error;
  if (database.IsGedcom()) {
    struct stat status {};
    return ::stat(database.path.c_str(), &status) == 0 ? status.st_mtime : 0;
  }
  for (const auto& entry : std::filesystem::directory_iterator(database.path, error)) {
    if (!IsDatabaseFileName(entry.path().filename().string())) continue;
    struct stat status {};
    if (::stat(entry.path().c_str(), &status) == 0) latest = std::max(latest, status.st_mtime);
  }
  return latest;
}

void WriteLists(const ExportOptions& options, const std::vector<const FamilyList*>& lists,
                const DatabasePath& database, CalendarDate today, std::ostream& out) {
  switch (options.format) {
    case Format::kIcs: {
      CalendarSettings settings;
      settings.calendarName = options.name.value_or(CalendarName(lists, database));
      settings.stamp = DatabaseStamp(database);
      settings.years = options.years;
      settings.from = today;
      settings.reminders = options.reminders;
      settings.remindAtMinutes = options.remindAtMinutes.value_or(kDefaultRemindAtMinutes);
      WriteCalendar(lists, settings, out);
      break;
    }
    case Format::kCsv:
      WriteCsv(lists, today, options.byteOrderMark, out, {},
               !options.people.home.empty() && options.people.relationWords);
      break;
    case Format::kText:
      WriteText(lists, out);
      break;
    case Format::kVcf: {
      const auto listOf = [&](ListKind kind) {
        return *std::find_if(lists.begin(), lists.end(),
                             [&](const FamilyList* list) { return list->kind() == kind; });
      };
      const std::vector<const FamilyList*> cards(
          lists.begin(), lists.begin() + static_cast<std::ptrdiff_t>(options.contactLists));
      WriteContacts(cards, *listOf(kLivingBirthdays), *listOf(kAllBirthdays), out);
      break;
    }
  }
}

}  // namespace

ExportOptionTable ExportOptionsOfTheCommandLine() { return {kShortOptions, LongOptions().data()}; }

int RunExport(HostFileSystem& hostFiles, const std::vector<std::string>& arguments,
              std::ostream& out, std::ostream& err) {
  return RunReporting("export", err, [&] {
    const ExportOptions options = ParseExportOptions(arguments);
    if (options.help) {
      out << HelpWithPeopleOptions(kHelp, 23);
      return 0;
    }
    const DatabasePath databasePath = DatabaseOperand("export", options.operands);
    const CalendarDate today = options.from.value_or(Today());
    const bool toFile = !options.output.empty() && options.output != "-";
    if (toFile) {
      CheckOutputIsNotDatabase(options.output, databasePath);
    } else {
      CheckStandardOutputIsNotDatabase(databasePath);
    }
    const DatabaseList database(hostFiles, databasePath, options.lists, today, options.people,
                                options.policy);
    WriteWarnings(database, err);
    const std::vector<const FamilyList*>& lists = database.lists();
    if (!toFile) {
      // Every entry is read once before anything is written, so that a database that cannot
      // be read leaves no output behind; the entries are read again as they are written.
      database.Read([&] {
        for (const FamilyList* list : lists) list->CheckEntries();
        WriteLists(options, lists, databasePath, today, out);
      });
      FlushStandardOutput(out);
      return 0;
    }
    // The file is replaced only once complete: a failed read leaves nothing behind.
    WriteOutputFile(
        options.output,
        [&](std::ostream& file) {
          database.Read([&] { WriteLists(options, lists, databasePath, today, file); });
        },
        OutputCheckFor(databasePath));
    return 0;
  });
}

}  // namespace qm
