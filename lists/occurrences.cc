// Occurrences of a list's dates: each year of the stretch walks the list once, in its order,
// which is the order of the days the entries fall on in that year (the last-day rule keeps
// it). The counting rule reads the entry's records again.
#include "lists/occurrences.h"

#include <algorithm>

#include "lists/selection.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"

namespace qm {

namespace {

using std::chrono::sys_days;

int YearOf(CalendarDate date) { return static_cast<int>(date.year()); }

// The recorded death is known to be before day: by its year, then its month and day where it
// gives them. A death without a year (a status word, a day and month alone) is not known to be.
bool DiedBefore(const PafDate& deathDate, CalendarDate day) {
  if (IsEmptyDate(deathDate)) return false;
  DateParts parts;
  DecodeDateNumbers(deathDate, parts);
  if (parts.year == 0) return false;
  if (parts.year != YearOf(day)) return parts.year < YearOf(day);
  const auto month = static_cast<int>(static_cast<unsigned>(day.month()));
  if (parts.month == 0 || parts.month != month) return parts.month != 0 && parts.month < month;
  return parts.day != 0 && parts.day < static_cast<int>(static_cast<unsigned>(day.day()));
}

bool SpouseDiedBefore(DosFiles& files, const ListSettings& settings, int16_t rin,
                      CalendarDate day) {
  if (rin == 0) return false;
  return DiedBefore(ReadIndividual(files, settings.databasePath, int32_t{rin}).deathDate, day);
}

}  // namespace

int CountingYear(int year, int secondYear, int modifier) {
  if (year == 0 || modifier != 2) return 0;
  if (secondYear == 0) return year;
  return secondYear == year + 1 ? secondYear : 0;
}

int SecondYearOf(const PafDate& date, const DateParts& parts) {
  return date[3] != 0 && parts.year != 0 ? parts.year + date[3] : 0;
}

CalendarDate OccurrenceIn(int year, int month, int day) {
  using namespace std::chrono;
  const year_month_day_last last{std::chrono::year{year},
                                 month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
  const unsigned shortened = std::min(static_cast<unsigned>(day), unsigned{last.day()});
  return CalendarDate{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                      std::chrono::day{shortened}};
}

CalendarDate NextOccurrence(int32_t key, CalendarDate from) {
  const int year = std::max(YearOf(from), KeyYear(key));
  const CalendarDate day = OccurrenceIn(year, KeyMonth(key), KeyDay(key));
  if (sys_days{day} >= sys_days{from}) return day;
  return OccurrenceIn(year + 1, KeyMonth(key), KeyDay(key));
}

namespace {

// What an occurrence on day of the entry of record counts: yearsSince and countedYears.
struct Counts {
  int yearsSince = 0;
  int countedYears = 0;
};

// The years from date to day: from its counting year, or from its own year where it has none.
int YearsSince(const PafDate& date, const DateParts& parts, CalendarDate day, int& countingYear) {
  countingYear = CountingYear(parts.year, SecondYearOf(date, parts), parts.modifier);
  if (parts.year == 0) return 0;
  return YearOf(day) - (countingYear != 0 ? countingYear : parts.year);
}

Counts CountsOn(DosFiles& files, const ListSettings& settings, int32_t record, CalendarDate day) {
  Counts counts;
  DateParts parts;
  int countingYear = 0;
  if (ListsMarriages(settings.listKind)) {
    const MarriageRecord marriage = ReadMarriage(files, settings.databasePath, record);
    DecodeDateNumbers(marriage.marriageDate, parts);
    counts.yearsSince = YearsSince(marriage.marriageDate, parts, day, countingYear);
    if (countingYear == 0 || counts.yearsSince < 1 || counts.yearsSince > kMaxMarriageYears) {
      return counts;
    }
    if (!SpouseDiedBefore(files, settings, marriage.firstSpouseRin, day) &&
        !SpouseDiedBefore(files, settings, marriage.secondSpouseRin, day)) {
      counts.countedYears = counts.yearsSince;
    }
    return counts;
  }
  const IndividualRecord individual = ReadIndividual(files, settings.databasePath, record);
  const bool deaths = settings.listKind == kAllDeaths;
  const PafDate& date = deaths ? individual.deathDate : individual.birthDate;
  DecodeDateNumbers(date, parts);
  counts.yearsSince = YearsSince(date, parts, day, countingYear);
  if (countingYear == 0 || counts.yearsSince < 1) return counts;
  if (deaths || (counts.yearsSince <= kMaxLivingAge && IsEmptyDate(individual.deathDate))) {
    counts.countedYears = counts.yearsSince;
  }
  return counts;
}

}  // namespace

Occurrence OccurrenceOn(DosFiles& files, const ListSettings& settings, const ListEntries& entries,
                        size_t index, CalendarDate day) {
  const int32_t key = entries.keys()[index];
  Occurrence occurrence;
  occurrence.day = day;
  occurrence.index = index;
  occurrence.record = entries.records()[index];
  occurrence.moved = static_cast<int>(static_cast<unsigned>(day.day())) != KeyDay(key);
  const Counts counts = CountsOn(files, settings, occurrence.record, day);
  occurrence.yearsSince = counts.yearsSince;
  occurrence.countedYears = counts.countedYears;
  return occurrence;
}

OccurrenceWalk::OccurrenceWalk(DosFiles& files, const ListSettings& settings,
                               const ListEntries& entries, CalendarDate from, CalendarDate to)
    : files_(files),
      settings_(settings),
      entries_(entries),
      from_(from),
      to_(to),
      year_(YearOf(from)) {}

bool OccurrenceWalk::Next(Occurrence& occurrence) {
  const auto keys = entries_.keys();
  for (; year_ <= YearOf(to_) && sys_days{from_} <= sys_days{to_}; ++year_, position_ = 0) {
    while (position_ < keys.size()) {
      const size_t index = position_++;
      const int32_t key = keys[index];
      const CalendarDate day = OccurrenceIn(year_, KeyMonth(key), KeyDay(key));
      if (sys_days{day} < sys_days{from_} || year_ < KeyYear(key)) continue;
      if (sys_days{day} > sys_days{to_}) {
        position_ = keys.size();  // the rest of this year falls later still
        break;
      }
      occurrence = OccurrenceOn(files_, settings_, entries_, index, day);
      return true;
    }
  }
  return false;
}

}  // namespace qm
