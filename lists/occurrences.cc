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

// A plain year, at least one year before the occurrence's.
bool CountsFrom(const DateParts& parts, int yearsSince) {
  return parts.year != 0 && parts.modifier == 2 && yearsSince >= 1;
}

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

int DaysInMonth(int year, int month) {
  using namespace std::chrono;
  const year_month_day_last last{std::chrono::year{year},
                                 month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

CalendarDate OccurrenceIn(int year, int month, int day) {
  const int shortened = std::min(day, DaysInMonth(year, month));
  return CalendarDate{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                      std::chrono::day{static_cast<unsigned>(shortened)}};
}

CalendarDate NextOccurrence(int32_t key, CalendarDate from) {
  const int year = std::max(YearOf(from), KeyYear(key));
  const CalendarDate day = OccurrenceIn(year, KeyMonth(key), KeyDay(key));
  if (sys_days{day} >= sys_days{from}) return day;
  return OccurrenceIn(year + 1, KeyMonth(key), KeyDay(key));
}

namespace {

int CountedYears(DosFiles& files, const ListSettings& settings, int32_t record, int32_t key,
                 CalendarDate day) {
  const int yearsSince = KeyYear(key) == 0 ? 0 : YearOf(day) - KeyYear(key);
  DateParts parts;
  if (ListsMarriages(settings.listKind)) {
    const MarriageRecord marriage = ReadMarriage(files, settings.databasePath, record);
    DecodeDateNumbers(marriage.marriageDate, parts);
    if (!CountsFrom(parts, yearsSince) || yearsSince > kMaxMarriageYears) return 0;
    if (SpouseDiedBefore(files, settings, marriage.firstSpouseRin, day) ||
        SpouseDiedBefore(files, settings, marriage.secondSpouseRin, day)) {
      return 0;
    }
    return yearsSince;
  }
  const IndividualRecord individual = ReadIndividual(files, settings.databasePath, record);
  if (settings.listKind == kAllDeaths) {
    DecodeDateNumbers(individual.deathDate, parts);
    return CountsFrom(parts, yearsSince) ? yearsSince : 0;
  }
  DecodeDateNumbers(individual.birthDate, parts);
  if (!CountsFrom(parts, yearsSince) || yearsSince > kMaxLivingAge) return 0;
  return IsEmptyDate(individual.deathDate) ? yearsSince : 0;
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
  occurrence.yearsSince = KeyYear(key) == 0 ? 0 : YearOf(day) - KeyYear(key);
  occurrence.countedYears = CountedYears(files, settings, occurrence.record, key, day);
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
