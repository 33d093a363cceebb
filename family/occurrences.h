// The days on which a list's entries fall in a stretch of days, one after the other in date
// order, and what each occurrence counts: the one rule for every output that gives an age or
// years married (the commands' upcoming days, their calendars for a number of years and their
// CSV, the wall calendar). Collecting and ordering the list is selection's job; wording an
// occurrence is the writer's.
//
// An entry falls once a year on the day and month of its date; where that year's month is
// shorter (29 February in a common year, or a day stored beyond its month's length) it falls on
// the month's last day and is marked moved. It never falls before its own year: a birth of
// 1 March 2028 has no occurrence in 2027. A date without a year falls in every year.
//
// Ages and years are counted from the date's counting year (CountingYear below): its year, or
// the later year of a double-dated one. What an occurrence counts (countedYears), for a date
// with a counting year at least one year before the occurrence:
//   birthdays        the age reached, when no death is recorded and the age is at most
//                    kMaxLivingAge (lists/selection.h)
//   anniversaries    the years married, when neither spouse is known to have died before the
//                    day (by the death's year, then its month and day where given; a death
//                    without a year is not known to be before, a spouse RIN of 0 has none) and
//                    the years are at most kMaxMarriageYears
//   death dates      the years since the death
// Otherwise 0: the writer then says what is known (the year, how long ago).
//
// The rule reads only a date's numbers (CountedDate), so that a list from any database counts
// alike; the PAF lists read them from their records through the DOS files.
//
// The walk keeps only its place in the list: its memory does not grow with the list or the
// stretch. The list must be in list order (SortEntries), whose keys run by month and day.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "paf/packed_dates.h"
#include "platform/dos_files.h"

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
};

// What an occurrence on day of an entry whose listed date is `listed` counts for a list of
// listKind, before what a death takes away: the years since its counting year, counted when at
// least one and within the living lists' limits (kMaxLivingAge for the birthdays,
// kMaxMarriageYears for the anniversaries). A birthday then counts only when no death is
// recorded, an anniversary only when no spouse DiedBefore the day.
OccurrenceCounts CountsOn(int16_t listKind, const CountedDate& listed, CalendarDate day);

// The recorded death is known to be before day: by its year, then its month and day where it
// gives them. A death without a year (a status word, a day and month alone) is not known to be.
bool DiedBefore(const CountedDate& death, CalendarDate day);

// The days of month (1-12) in year, 28 to 31.
int DaysInMonth(int year, int month);

// The day that day and month (1-31, 1-12) fall on in year: that day, or the month's last.
CalendarDate OccurrenceIn(int year, int month, int day);

// The first day on or after from on which the entry of key falls (not before its own year).
CalendarDate NextOccurrence(int32_t key, CalendarDate from);

// What entry index (from 0) of a list counts on day, a day it falls on, by the rule above.
using CountOfEntry = std::function<OccurrenceCounts(size_t index, CalendarDate day)>;

// The rule for a PAF list: reads the entry's records through files. files and settings must
// outlive it.
CountOfEntry CountFromRecords(DosFiles& files, const ListSettings& settings,
                              const ListEntries& entries);

// Entry index (from 0) of entries on day, a day it falls on, with what count says it counts.
Occurrence OccurrenceOn(const ListEntries& entries, size_t index, CalendarDate day,
                        const CountOfEntry& count);
// The same for a PAF list, reading the entry's records through files.
Occurrence OccurrenceOn(DosFiles& files, const ListSettings& settings, const ListEntries& entries,
                        size_t index, CalendarDate day);

// Every occurrence from `from` to `to` (both included), in date order and, on one day, in list
// order. The entries (and what count reads) must outlive the walk.
class OccurrenceWalk {
 public:
  OccurrenceWalk(const ListEntries& entries, CountOfEntry count, CalendarDate from,
                 CalendarDate to);
  // A PAF list's, counting from its records through files.
  OccurrenceWalk(DosFiles& files, const ListSettings& settings, const ListEntries& entries,
                 CalendarDate from, CalendarDate to)
      : OccurrenceWalk(entries, CountFromRecords(files, settings, entries), from, to) {}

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
