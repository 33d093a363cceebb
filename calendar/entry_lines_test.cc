/*
 * Checks an entry's unwrapped line: the years after the names, the moved day's mark with the
 * entry's own month, the death mark in front.
 */
#include "calendar/entry_lines.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

CalendarNames EnglishShortMonths() {
  CalendarNames names;
  names.shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return names;
}

TEST(EntryLinesTest, MarksOfDeathAndOfAMovedDay) {
  CalendarEntry entry;
  entry.month = 2;
  entry.day = 28;
  entry.names = "Karl MÜLLER";
  entry.years = 79;
  entry.movedFromDay = 29;
  EXPECT_EQ(EntryLine(entry, EnglishShortMonths()), "Karl MÜLLER 79 (29 Feb)");
  entry.died = true;
  // Cleared so that the death mark is the only addition left.
  entry.years.reset();
  entry.movedFromDay = 0;
  EXPECT_EQ(EntryLine(entry, EnglishShortMonths()), "† Karl MÜLLER");
}

}  // namespace
}  // namespace qm
