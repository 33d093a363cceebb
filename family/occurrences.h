// The days on which a list's entries fall in a stretch of days, one after the other in date
// order, with what each occurrence counts by the list's rules (family/list_rules.h), for every
// output that gives an age or years married (the commands' upcoming days, their calendars for a
// number of years and their CSV, the wall calendar). Wording an occurrence is the writer's.
//
// An entry falls once a year on the day and month of its date; where that year's month is
// shorter (29 February in a common year, or a day stored beyond its month's length) it falls on
// the month's last day and is marked moved. It never falls before its own year: a birth of
// 1 March 2028 has no occurrence in 2027. A date without a year falls in every year.
//
// The walk keeps only its place in the list: its memory does not grow with the list or the
// stretch. The list must be in list order (family/list_rules.h), whose keys run by month and
// day.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "lists/list_entries.h"

namespace qm {

using CalendarDate = std::chrono::year_month_day;

struct Occurrence {
  CalendarDate day;
  size_t index = 0;      // the entry, from 0 in list order
  int32_t record = 0;    // its RIN or MRIN
  bool moved = false;    // day is earlier than the day as stored (29 February in a common year)
  int yearsSince = 0;    // day's year minus the counting year (the date's year where it has
                         // none); 0 for a date without a year
  int countedYears = 0;  // the age, years married or years since the death; 0 when not counted
  bool ended = false;    // a marriage that had ended by the day (family/list_rules.h)
};

// The year that ages and years are counted from, for a date's year (0: none), second year (0:
// none) and modifier (0 before, 1 about, 2 plain, 3 after): the year, or the later year of a
// double-dated one ("1740/1741", the old and the new style of one year). 0, nothing counted,
// for no year, a year before, about or after, or a second year that is not the next one
// ("1977/1987"): such a count is uncertain. The one rule for every reader of dates.
int CountingYear(int year, int secondYear, int modifier);

// The numbers of a date that the rule reads: day, month, year and second year (0: not given),
// and whether the year is plain, not before, about or after.
struct CountedDate {
  int day = 0;
  int month = 0;
  int year = 0;
  int secondYear = 0;
  bool plainYear = false;
};

// CountingYear of a date's numbers.
int CountingYear(const CountedDate& date);

// What an occurrence counts.
struct OccurrenceCounts {
  int yearsSince = 0;    // as Occurrence's
  int countedYears = 0;  // as Occurrence's
  bool ended = false;    // as Occurrence's
};

// The recorded death is known to be before day: by its year, then its month and day where it
// gives them. A death without a year (a status word, a day and month alone) is not known to be.
bool DiedBefore(const CountedDate& death, CalendarDate day);

// The days of month (1-12) in year, 28 to 31.
int DaysInMonth(int year, int month);

// The day that day and month (1-31, 1-12) fall on in year: that day, or the month's last.
CalendarDate OccurrenceIn(int year, int month, int day);

// The first day on or after from on which the entry of key falls (not before its own year).
CalendarDate NextOccurrence(int32_t key, CalendarDate from);

// What entry index (from 0) of a list counts on day, a day it falls on, by the list's rules.
using CountOfEntry = std::function<OccurrenceCounts(size_t index, CalendarDate day)>;

// Entry index (from 0) of entries on day, a day it falls on, with what count says it counts.
Occurrence OccurrenceOn(const ListEntries& entries, size_t index, CalendarDate day,
                        const CountOfEntry& count);

// Every occurrence from `from` to `to` (both included), in date order and, on one day, in list
// order. The entries (and what count reads) must outlive the walk.
class OccurrenceWalk {
 public:
  OccurrenceWalk(const ListEntries& entries, CountOfEntry count, CalendarDate from,
                 CalendarDate to);

  // The next occurrence; false when there is none left.
  bool Next(Occurrence& occurrence);

 private:
  const ListEntries& entries_;
  CountOfEntry count_;
  CalendarDate from_;
  CalendarDate to_;
  int year_;
  size_t position_ = 0;
};

}  // namespace qm
