// The occurrence walk against the plain way of finding the same days (every entry in every year
// of the window, then a stable sort by day), on four made-up databases and every list; and
// what an occurrence counts.
#include "family/occurrences.h"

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

Days Collected(const ListEntries& entries, CalendarDate from, CalendarDate to) {
  Days days;
  const auto keys = entries.keys();
  for (size_t index = 0; index < keys.size(); ++index) {
    for (int year = static_cast<int>(from.year()); year <= static_cast<int>(to.year()); ++year) {
      if (year < KeyYear(keys[index])) continue;
      const sys_days day{OccurrenceIn(year, KeyMonth(keys[index]), KeyDay(keys[index]))};
      if (day >= sys_days{from} && day <= sys_days{to}) days.emplace_back(day, index);
    }
  }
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
    settings_.individualCount = 300;
    settings_.marriageCount = 150;
    for (int16_t kind :
         {kAllBirthdays, kLivingBirthdays, kAllMarriages, kLivingMarriages, kAllDeaths}) {
      settings_.listKind = kind;
      CollectEntries(machine().files, settings_, entries_, nullptr);
      SortEntries(entries_);
      for (const auto& [from, to] : windows) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", list " << kind << ", from "
                                          << static_cast<int>(from.year()));
        Days walked;
        OccurrenceWalk walk(machine().files, settings_, entries_, from, to);
        for (Occurrence occurrence; walk.Next(occurrence);) {
          walked.emplace_back(sys_days{occurrence.day}, occurrence.index);
          EXPECT_EQ(occurrence.record, entries_.records()[occurrence.index]);
          EXPECT_EQ(occurrence.moved,
                    static_cast<int>(static_cast<unsigned>(occurrence.day.day())) !=
                        KeyDay(entries_.keys()[occurrence.index]));
        }
        EXPECT_EQ(walked, Collected(entries_, from, to));
      }
    }
  }
}

TEST_F(OccurrencesTest, WhatAnOccurrenceCounts) {
  auto person = [&](const Person& p) { return static_cast<int16_t>(Add(p)); };
  const int16_t alive = person({"Ann", "A", Date(3, 3, 1950)});
  const int16_t qualified = person({"Bob", "B", Date(3, 3, 1950, 1)});
  const int16_t died = person({"Cy", "C", Date(3, 3, 1950), Date(1, 1, 2000)});
  const int16_t old = person({"Di", "D", Date(3, 3, 1920)});
  const int16_t diedLater = person({"Ed", "E", Date(3, 3, 1950), Date(4, 3, 2027)});
  const int16_t diedThatYear = person({"Flo", "F", Date(3, 3, 1950), Date(0, 0, 2027)});
  const int16_t diedThatMonth = person({"Gil", "G", Date(3, 3, 1950), Date(0, 3, 2027)});
  const int16_t diedDayBefore = person({"Hal", "H", Date(3, 3, 1950), Date(2, 3, 2027)});
  const int16_t doubleDated = person({"Ida", "I", Date(3, 3, 1950, 2, 1)});
  const int16_t farApart = person({"Jo", "J", Date(3, 3, 1950, 2, 10)});
  const int16_t diedDoubleDated = person({"Kai", "K", Date(1, 1, 1700), Date(3, 3, 1740, 2, 1)});
  const int16_t diedFarApart = person({"Lu", "L", Date(1, 1, 1700), Date(3, 3, 1740, 2, 9)});
  const int32_t withLiving = Add({alive, diedLater, Date(3, 3, 1980)});
  const int32_t withDead = Add({alive, died, Date(3, 3, 1980)});
  const int32_t yearOnlyDeath = Add({alive, diedThatYear, Date(3, 3, 1980)});
  const int32_t monthOnlyDeath = Add({diedThatMonth, alive, Date(3, 3, 1980)});
  const int32_t dayBefore = Add({diedDayBefore, alive, Date(3, 3, 1980)});
  const int32_t unknownSpouse = Add({0, alive, Date(3, 3, 1980)});
  const int32_t long_ = Add({alive, 0, Date(3, 3, 1940)});
  const int32_t doubleWedding = Add({alive, 0, Date(3, 3, 1979, 2, 1)});
  const int32_t farApartWedding = Add({alive, 0, Date(3, 3, 1979, 2, 2)});
  WriteDatabase();

  struct Case {
    const char* what;
    int16_t listKind;
    int32_t record;
    int counted;
    int yearsSince;
  };
  const Case cases[] = {
      {"the age reached", kAllBirthdays, alive, 77, 77},
      {"a year about", kAllBirthdays, qualified, 0, 77},
      {"one who died", kAllBirthdays, died, 0, 77},
      {"past 105 years", kAllBirthdays, old, 0, 107},
      {"a double-dated year, from the later year", kAllBirthdays, doubleDated, 76, 76},
      {"a second year that is not the next", kAllBirthdays, farApart, 0, 77},
      {"a spouse who died before the day", kAllMarriages, withDead, 0, 47},
      {"a death later that day's year", kAllMarriages, withLiving, 47, 47},
      {"a death in that year, its day unknown", kAllMarriages, yearOnlyDeath, 47, 47},
      {"a death in that month, its day unknown", kAllMarriages, monthOnlyDeath, 47, 47},
      {"a death the day before", kAllMarriages, dayBefore, 0, 47},
      {"a spouse not recorded", kAllMarriages, unknownSpouse, 47, 47},
      {"past 84 years", kAllMarriages, long_, 0, 87},
      {"a double-dated wedding", kAllMarriages, doubleWedding, 47, 47},
      {"a wedding's second year not the next", kAllMarriages, farApartWedding, 0, 48},
      {"the years since a death", kAllDeaths, died, 27, 27},
      {"a double-dated death", kAllDeaths, diedDoubleDated, 286, 286},
      {"a death's second year not the next", kAllDeaths, diedFarApart, 0, 287},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.listKind = c.listKind;
    CollectEntries(machine().files, settings_, entries_, nullptr);
    SortEntries(entries_);
    const auto records = entries_.records();
    const auto found = std::find(records.begin(), records.end(), c.record);
    ASSERT_NE(found, records.end());
    const auto index = static_cast<size_t>(found - records.begin());
    const CalendarDate day = NextOccurrence(entries_.keys()[index], Day(2027, 1, 1));
    const Occurrence occurrence = OccurrenceOn(machine().files, settings_, entries_, index, day);
    EXPECT_EQ(occurrence.countedYears, c.counted);
    EXPECT_EQ(occurrence.yearsSince, c.yearsSince);
  }
}

// The one rule of the year counted from, as every reader of dates gives it its numbers.
TEST(CountingYearTest, TheLaterOfADoubleDatedYearAndNothingWhereUncertain) {
  const struct {
    int year, secondYear, modifier, expected;
  } cases[] = {
      {1950, 0, 2, 1950}, {1740, 1741, 2, 1741}, {1977, 1987, 2, 0},
      {1977, 1977, 2, 0}, {1950, 0, 1, 0},       {1740, 1741, 0, 0},
      {1950, 0, 3, 0},    {0, 0, 2, 0},          {0, 5, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.secondYear) + " modifier " +
                 std::to_string(c.modifier));
    EXPECT_EQ(CountingYear(c.year, c.secondYear, c.modifier), c.expected);
  }
}

}  // namespace
}  // namespace qm::testing
