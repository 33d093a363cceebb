// The occurrence walk against the plain way of finding the same days (every entry in every year
// of the window, then a stable sort by day), on four made-up databases and every list; and the
// year counted from.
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
        OccurrenceWalk walk(
            entries_, [](size_t, CalendarDate) { return OccurrenceCounts{}; }, from, to);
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
