// Occurrences of a list's dates: each year of the stretch walks the list once, in its order,
// which is the order of the days the entries fall on in that year (the last-day rule keeps
// it).
#include "family/occurrences.h"

#include <algorithm>

#include "lists/selection.h"

namespace qm {

namespace {

using std::chrono::sys_days;

int YearOf(CalendarDate date) { return static_cast<int>(date.year()); }

}  // namespace

int CountingYear(int year, int secondYear, int modifier) {
  if (year == 0 || modifier != 2) return 0;
  if (secondYear == 0) return year;
  return secondYear == year + 1 ? secondYear : 0;
}

int CountingYear(const CountedDate& date) {
  return CountingYear(date.year, date.secondYear, date.plainYear ? 2 : 0);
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
  occurrence.ended = counts.ended;
  return occurrence;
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
