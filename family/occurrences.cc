// Occurrences of a list's dates: each year of the stretch walks the list once, in its order,
// which is the order of the days the entries fall on in that year (the last-day rule keeps
// it). The counting rule reads the entry's records again.
#include "family/occurrences.h"

#include <algorithm>

#include "lists/selection.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"

namespace qm {

namespace {

using std::chrono::sys_days;

int YearOf(CalendarDate date) { return static_cast<int>(date.year()); }

CountedDate CountedDateOf(const PafDate& date) {
  DateParts parts;
  DecodeDateNumbers(date, parts);
  return {parts.day, parts.month, parts.year, SecondYear(date),
          parts.year != 0 && parts.modifier == 2};
}

bool SpouseDiedBefore(DosFiles& files, const ListSettings& settings, int16_t rin,
                      CalendarDate day) {
  if (rin == 0) return false;
  const PafDate death = ReadIndividual(files, settings.databasePath, int32_t{rin}).deathDate;
  return !IsEmptyDate(death) && DiedBefore(CountedDateOf(death), day);
}

// The rule over the entry's records: the listed date's numbers, then what a death takes away;
// a spouse's record is read only where the years would count.
OccurrenceCounts CountsFromRecord(DosFiles& files, const ListSettings& settings, int32_t record,
                                  CalendarDate day) {
  if (ListsMarriages(settings.listKind)) {
    const MarriageRecord marriage = ReadMarriage(files, settings.databasePath, record);
    OccurrenceCounts counts =
        CountsOn(settings.listKind, CountedDateOf(marriage.marriageDate), day);
    if (counts.countedYears != 0 &&
        (SpouseDiedBefore(files, settings, marriage.firstSpouseRin, day) ||
         SpouseDiedBefore(files, settings, marriage.secondSpouseRin, day))) {
      counts.countedYears = 0;
    }
    return counts;
  }
  const IndividualRecord individual = ReadIndividual(files, settings.databasePath, record);
  if (settings.listKind == kAllDeaths) {
    return CountsOn(settings.listKind, CountedDateOf(individual.deathDate), day);
  }
  OccurrenceCounts counts = CountsOn(settings.listKind, CountedDateOf(individual.birthDate), day);
  if (!IsEmptyDate(individual.deathDate)) counts.countedYears = 0;
  return counts;
}

}  // namespace

int CountingYear(int year, int secondYear, int modifier) {
  if (year == 0 || modifier != 2) return 0;
  if (secondYear == 0) return year;
  return secondYear == year + 1 ? secondYear : 0;
}

int CountingYear(const CountedDate& date) {
  return CountingYear(date.year, date.secondYear, date.plainYear ? 2 : 0);
}

OccurrenceCounts CountsOn(int16_t listKind, const CountedDate& listed, CalendarDate day) {
  OccurrenceCounts counts;
  if (listed.year == 0) return counts;
  // From the counting year, or from the date's own year where it has none.
  const int countingYear = CountingYear(listed);
  counts.yearsSince = YearOf(day) - (countingYear != 0 ? countingYear : listed.year);
  if (countingYear == 0 || counts.yearsSince < 1) return counts;
  const int limit = ListsMarriages(listKind) ? kMaxMarriageYears
                    : listKind == kAllDeaths ? counts.yearsSince
                                             : kMaxLivingAge;
  if (counts.yearsSince <= limit) counts.countedYears = counts.yearsSince;
  return counts;
}

bool DiedBefore(const CountedDate& death, CalendarDate day) {
  if (death.year == 0) return false;
  if (death.year != YearOf(day)) return death.year < YearOf(day);
  const auto month = static_cast<int>(static_cast<unsigned>(day.month()));
  if (death.month == 0 || death.month != month) return death.month != 0 && death.month < month;
  return death.day != 0 && death.day < static_cast<int>(static_cast<unsigned>(day.day()));
}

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

CountOfEntry CountFromRecords(DosFiles& files, const ListSettings& settings,
                              const ListEntries& entries) {
  return [&files, &settings, &entries](size_t index, CalendarDate day) {
    return CountsFromRecord(files, settings, entries.records()[index], day);
  };
}

Occurrence OccurrenceOn(const ListEntries& entries, size_t index, CalendarDate day,
                        const CountOfEntry& count) {
  const int32_t key = entries.keys()[index];
  Occurrence occurrence;
  occurrence.day = day;
  occurrence.index = index;
  occurrence.record = entries.records()[index];
  occurrence.moved = static_cast<int>(static_cast<unsigned>(day.day())) != KeyDay(key);
  const OccurrenceCounts counts = count(index, day);
  occurrence.yearsSince = counts.yearsSince;
  occurrence.countedYears = counts.countedYears;
  return occurrence;
}

Occurrence OccurrenceOn(DosFiles& files, const ListSettings& settings, const ListEntries& entries,
                        size_t index, CalendarDate day) {
  return OccurrenceOn(entries, index, day, CountFromRecords(files, settings, entries));
}

OccurrenceWalk::OccurrenceWalk(const ListEntries& entries, CountOfEntry count, CalendarDate from,
                               CalendarDate to)
    : entries_(entries), count_(std::move(count)), from_(from), to_(to), year_(YearOf(from)) {}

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
      occurrence = OccurrenceOn(entries_, index, day, count_);
      return true;
    }
  }
  return false;
}

}  // namespace qm
