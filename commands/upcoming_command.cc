// quillmark upcoming: the entries of a list whose day falls in the next days, one line each,
// for a crontab line that mails only when there is news.
//
//   Tue 29 Dec 2026  Anna MÜLLER turns 75
//   Fri  1 Jan 2027  Karl and Anna MÜLLER: 50th wedding anniversary
//   Sun 28 Feb 2027  Karl MÜLLER turns 79 (29 Feb)
//
// With --home each line says who the person or the couple is to the home person:
//
//   Tue 29 Dec 2026  Anna MÜLLER turns 75 (grandmother)
//   Fri  1 Jan 2027  Karl and Anna MÜLLER: 50th wedding anniversary (your parents)
//
// The days run from the start day for N days, across the year's end; a day that a year lacks
// (29 February in a common year) falls on the last day of its month, with the day as stored
// after the line's text. Lines are in date order, in list order within a day, never before the
// entry's own year (family/occurrences.h). An empty window prints nothing. --format remind and
// --format calendar write the same entries as remind(1) and calendar(1) read them
// (daily_formats.h).
#include <cstdio>

#include "commands/commands_internal.h"
#include "commands/daily_formats.h"
#include "commands/options/list_options.h"
#include "commands/options/people_options.h"
#include "family/database/database_list.h"
#include "family/database/database_output.h"
#include "family/entry_texts.h"
#include "family/merged_lists.h"
#include "host/common/command_line.h"
#include "host/common/command_output.h"
#include "host/common/words.h"

namespace qm {

namespace {

constexpr const char* kHelp =
    "Usage: quillmark upcoming [OPTION]... DIR|GEDFILE\n"
    "Lists the birthdays, anniversaries or death anniversaries of the coming days\n"
    "from a PAF database (the directory DIR) or a GEDCOM file (GEDFILE), one line\n"
    "each, in UTF-8; prints nothing when there are none. Nothing in DIR, or beside\n"
    "GEDFILE, is written.\n"
    "\n"
    "  -d, --days N         the days to look at, the start day included (default 14,\n"
    "                       at most 3660)\n"
    "      --from DATE      start on DATE (YYYY-MM-DD) instead of today\n"
    "  -l, --list LIST      birthdays, living-birthdays, anniversaries,\n"
    "                       current-anniversaries or deaths; given more than once,\n"
    "                       every list given, in one list in date order (default:\n"
    "                       living-birthdays and current-anniversaries)\n"
    "      --living-limit YEARS\n"
    "                       the living lists keep those born at most YEARS years\n"
    "                       ago (default 105), and ages are counted up to it\n"
    "                       every list given, in one list in date order\n"
    "  -f, --format FORMAT  text (the default), remind (a file for remind(1), one\n"
    "                       REM line an entry) or calendar (a file for the BSD\n"
    "                       calendar(1), whose dates have no year: write it anew each\n"
    "                       day, for at most 365 days)\n"
    "  -h, --help           show this help\n"
    "\n"
    "The words of the lines follow LC_MESSAGES (German, else English).\n";

constexpr int kDefaultDays = 14;
// calendar(1)'s dates have no year: a longer window would give a day twice.
constexpr int kMostCalendarDays = 365;

enum class Format { kText, kRemind, kCalendar };

struct UpcomingOptions {
  std::vector<ListKind> lists;
  int days = kDefaultDays;
  Format format = Format::kText;
  std::optional<CalendarDate> from;
  PeopleChoice people;
  ListPolicy policy;  // its living limit
  bool help = false;
  std::vector<std::string> operands;
};

Format FormatOption(const char* value) {
  const std::string_view name = value;
  if (name == "text") return Format::kText;
  if (name == "remind") return Format::kRemind;
  if (name == "calendar") return Format::kCalendar;
  throw UsageError(qm::Format(Tr("unknown format '%s' (formats: text, remind, calendar)"), value));
}

UpcomingOptions ParseUpcomingOptions(const std::vector<std::string>& arguments) {
  enum { kFrom = 256, kLivingLimit };
  static const std::vector<option> kLongOptions =
      WithPeopleOptions({{"days", required_argument, nullptr, 'd'},
                         {"from", required_argument, nullptr, kFrom},
                         {"list", required_argument, nullptr, 'l'},
                         {"format", required_argument, nullptr, 'f'},
                         {"living-limit", required_argument, nullptr, kLivingLimit},
                         {"help", no_argument, nullptr, 'h'}});
  UpcomingOptions options;
  options.operands =
      ParseOptions(arguments, "d:l:f:h", kLongOptions.data(), [&](int code, const char* value) {
        if (PeopleOption(code, value, options.people)) return;
        switch (code) {
          case 'd':
            options.days = NumberOption("days", value, 1, 3660);
            break;
          case kFrom:
            options.from = DateOption("from", value);
            break;
          case 'l':
            AddListOption(options.lists, value);
            break;
          case 'f':
            options.format = FormatOption(value);
            break;
          case kLivingLimit:
            options.policy.livingLimit = LivingLimitOption(value);
            break;
          case 'h':
            options.help = true;
            break;
        }
      });
  CheckPeopleChoice(options.people);
  if (options.format == Format::kCalendar && options.days > kMostCalendarDays) {
    throw UsageError(qm::Format(Tr("--days: calendar's dates have no year: at most %d days"),
                                kMostCalendarDays));
  }
  options.lists = ListsToRead(options.lists, DefaultLists());
  return options;
}

std::string DayText(CalendarDate day) {
  char text[32];
  std::snprintf(
      text, sizeof text, "%s %2u %s %d", std::string(WeekdayName(day)).c_str(),
      static_cast<unsigned>(day.day()),
      std::string(MonthName(static_cast<int>(static_cast<unsigned>(day.month())))).c_str(),
      YearOf(day));
  return text;
}

}  // namespace

int RunUpcoming(HostFileSystem& hostFiles, const std::vector<std::string>& arguments,
                std::ostream& out, std::ostream& err) {
  return RunReporting("upcoming", err, [&] {
    const UpcomingOptions options = ParseUpcomingOptions(arguments);
    if (options.help) {
      out << HelpWithPeopleOptions(kHelp, 23);
      return 0;
    }
    const DatabasePath databasePath = DatabaseOperand("upcoming", options.operands);
    CheckStandardOutputIsNotDatabase(databasePath);
    const CalendarDate from = options.from.value_or(Today());
    // The last day a calendar holds is 31 December 9999.
    const CalendarDate last = std::min(AddDays(from, options.days - 1), kLastCalendarDay);
    const DatabaseList database(hostFiles, databasePath, options.lists, from, options.people,
                                options.policy);
    WriteWarnings(database, err);
    const std::vector<const FamilyList*>& lists = database.lists();

    // The entries of the window are read once before anything is printed, so that a database
    // that cannot be read prints its message alone, and again for their lines.
    database.Read([&] {
      for (const FamilyList* list : lists) {
        FamilyOccurrences check = list->Occurrences(from, last);
        for (Occurrence occurrence; check.Next(occurrence);) list->CheckEntry(occurrence.index);
      }
      MergedOccurrenceWalk walk(lists, from, last);
      std::string text;
      size_t which = 0;
      bool first = true;
      for (Occurrence occurrence; walk.Next(which, occurrence);) {
        const FamilyList& list = *lists[which];
        const FamilyEntry entry = list.Entry(occurrence.index);
        text = OccurrenceSummary(list.occasion(), entry, occurrence);
        if (!entry.relation.empty()) text += " (" + entry.relation + ")";
        if (occurrence.moved) text += " " + StoredDayHint(entry);
        switch (options.format) {
          case Format::kText:
            out << DayText(occurrence.day) << "  " << text << '\n';
            break;
          case Format::kRemind:
            out << RemindLine(occurrence.day, text);
            break;
          case Format::kCalendar:
            if (first) out << kCalendarFileStart;
            out << CalendarLine(occurrence.day, text);
            break;
        }
        first = false;
      }
    });
    FlushStandardOutput(out);
    return 0;
  });
}

}  // namespace qm
