// The occurrence walk against the plain way of finding the same days (every entry in every year
// of the window, then a stable sort by day), on four made-up databases and every list; and
// what an occurrence counts.
#include "lists/occurrences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "lists/selection.h"
#include "tests/support/list_fixture.h"

namespace qm::testing {
namespace {

using std::chrono::sys_days;

CalendarDate Day(int year, int month, int day) {
  return CalendarDate{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                      std::chrono::day{static_cast<unsigned>(day)}};
}

// (day, entry index) in date order, list order within a day.
using Days = std::vector<std::pair<sys_days, size_t>>;

// The expected result, found without relying on the order of the list. It uses the same
// OccurrenceIn as the walk, so the comparison checks which days are visited and in what order, not
// the last-day rule itself.
Days Collected(const ListEntries& entries, CalendarDate from, CalendarDate to) {
  Days days;
  const auto keys = entries.keys();
  for (size_t index = 0; index < keys.size(); ++index) {
    for (int year = static_cast<int>(from.year()); year <= static_cast<int>(to.year()); ++year) {
      // An entry has no occurrence before its own year; a key with year 0 passes for each year of
      // the window.
      if (year < KeyYear(keys[index])) continue;
      const sys_days day{OccurrenceIn(year, KeyMonth(keys[index]), KeyDay(keys[index]))};
      // The loop takes whole calendar years, so the days outside the window in its first and last
      // year are dropped here.
      if (day >= sys_days{from} && day <= sys_days{to}) days.emplace_back(day, index);
    }
  }
  // Days were added entry by entry, so a stable sort leaves entries that share a day in list
  // order, as the walk reports them.
  std::stable_sort(days.begin(), days.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return days;
}

class OccurrencesTest : public ListTest {};

TEST_F(OccurrencesTest, TheWalkGivesTheDaysThatCollectingAndSortingGive) {
  const std::pair<CalendarDate, CalendarDate> windows[] = {
      {Day(2026, 12, 22), Day(2027, 1, 4)},    // across the year's end
      {Day(2027, 2, 27), Day(2028, 3, 1)},     // two Februaries, one of them a leap year's
      {Day(2026, 12, 22), Day(2036, 12, 21)},  // ten years
      {Day(1700, 6, 1), Day(1700, 6, 1)},      // one day, before most of the dates
  };
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    WritePafDatabase(MakeBenchmarkDatabase(300, 150, seed), directory());
    // The counts must match the database just written, since collecting works from the settings.
    settings_.individualCount = 300;
    settings_.marriageCount = 150;
    for (int16_t kind :
         {kAllBirthdays, kLivingBirthdays, kAllMarriages, kLivingMarriages, kAllDeaths}) {
      settings_.listKind = kind;
      CollectEntries(machine().files, settings_, entries_, nullptr);
      // The walk leaves a year at the first day past the window's end, so on an unsorted list it
      // would miss entries.
      SortEntries(entries_);
      for (const auto& [from, to] : windows) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", list " << kind << ", from "
                                          << static_cast<int>(from.year()));
        Days walked;
        OccurrenceWalk walk(machine().files, settings_, entries_, from, to);
        for (Occurrence occurrence; walk.Next(occurrence);) {
          walked.emplace_back(sys_days{occurrence.day}, occurrence.index);
          EXPECT_EQ(occurrence.record, entries_.records()[occurrence.index]);
          // An entry of 29 February falls on 28 February in 2027 and must be marked moved; in 2028
          // it falls on the 29th and must not.
          EXPECT_EQ(occurrence.moved,
                    static_cast<int>(static_cast<unsigned>(occurrence.day.day())) !=
                        KeyDay(entries_.keys()[occurrence.index]));
        }
        // Comparing the sequences checks the order and the entry indexes too, so a repeated,
        // missing or swapped occurrence fails.
        EXPECT_EQ(walked, Collected(entries_, from, to));
      }
    }
  }
}

// Each case looks at one entry's first occurrence from 1 January 2027. Births and marriages are
// all on 3 March, so their day is 3 March 2027, and the deaths are placed around that day.
TEST_F(OccurrencesTest, WhatAnOccurrenceCounts) {
  // Add returns a 32-bit number, while a marriage holds its spouses' RINs in 16 bits.
  auto person = [&](const Person& p) { return static_cast<int16_t>(Add(p)); };
  const int16_t alive = person({"Ann", "A", Date(3, 3, 1950)});
  // Modifier 1 makes the year "about", which is not plain enough to count from.
  const int16_t qualified = person({"Bob", "B", Date(3, 3, 1950, 1)});
  const int16_t died = person({"Cy", "C", Date(3, 3, 1950), Date(1, 1, 2000)});
  // Would reach 107 in 2027, over the limit for a living person.
  const int16_t old = person({"Di", "D", Date(3, 3, 1920)});
  // Dies on 4 March 2027, one day after the anniversary, so that year's anniversary still counts.
  const int16_t diedLater = person({"Ed", "E", Date(3, 3, 1950), Date(4, 3, 2027)});
  // A month and day of 0 leave only the year known, so the death cannot be placed before 3 March.
  const int16_t diedThatYear = person({"Flo", "F", Date(3, 3, 1950), Date(0, 0, 2027)});
  const int16_t diedThatMonth = person({"Gil", "G", Date(3, 3, 1950), Date(0, 3, 2027)});
  const int16_t diedDayBefore = person({"Hal", "H", Date(3, 3, 1950), Date(2, 3, 2027)});
  const int32_t withLiving = Add({alive, diedLater, Date(3, 3, 1980)});
  const int32_t withDead = Add({alive, died, Date(3, 3, 1980)});
  const int32_t yearOnlyDeath = Add({alive, diedThatYear, Date(3, 3, 1980)});
  // Here and in the next marriage the dead spouse comes first, so that both spouses' checks are
  // exercised.
  const int32_t monthOnlyDeath = Add({diedThatMonth, alive, Date(3, 3, 1980)});
  const int32_t dayBefore = Add({diedDayBefore, alive, Date(3, 3, 1980)});
  const int32_t unknownSpouse = Add({0, alive, Date(3, 3, 1980)});
  // 87 years in 2027, over the limit for a marriage, with no death to rule it out first.
  const int32_t long_ = Add({alive, 0, Date(3, 3, 1940)});
  // Comes after the last Add, so that the files and the record counts include everyone.
  WriteDatabase();

  struct Case {
    const char* what;
    int16_t listKind;
    int32_t record;
    int counted;
  };
  const Case cases[] = {
      {"the age reached", kAllBirthdays, alive, 77},
      {"a year about", kAllBirthdays, qualified, 0},
      {"one who died", kAllBirthdays, died, 0},
      {"past 105 years", kAllBirthdays, old, 0},
      {"a spouse who died before the day", kAllMarriages, withDead, 0},
      {"a death later that day's year", kAllMarriages, withLiving, 47},
      {"a death in that year, its day unknown", kAllMarriages, yearOnlyDeath, 47},
      {"a death in that month, its day unknown", kAllMarriages, monthOnlyDeath, 47},
      {"a death the day before", kAllMarriages, dayBefore, 0},
      {"a spouse not recorded", kAllMarriages, unknownSpouse, 47},
      {"past 84 years", kAllMarriages, long_, 0},
      {"the years since a death", kAllDeaths, died, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.listKind = c.listKind;
    CollectEntries(machine().files, settings_, entries_, nullptr);
    SortEntries(entries_);
    const auto records = entries_.records();
    // Sorting moves entries away from record order, so the entry is looked up by its record
    // number; the position found counts from 0, as OccurrenceOn expects.
    const auto found = std::find(records.begin(), records.end(), c.record);
    ASSERT_NE(found, records.end());
    const auto index = static_cast<size_t>(found - records.begin());
    // The search includes its first day: the death of 1 January 2000 falls on 1 January 2027
    // itself and counts 27 years.
    const CalendarDate day = NextOccurrence(entries_.keys()[index], Day(2027, 1, 1));
    EXPECT_EQ(OccurrenceOn(machine().files, settings_, entries_, index, day).countedYears,
              c.counted);
  }
}

}  // namespace
}  // namespace qm::testing
