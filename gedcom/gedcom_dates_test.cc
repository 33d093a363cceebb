#include "gedcom/gedcom_dates.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::gedcom {
namespace {

using Q = DateQualifier;

TEST(GedcomDatesTest, EveryFormOfTheGrammarGivesItsNumbers) {
  const struct {
    const char* value;
    Q qualifier;
    int day, month, year, secondYear;
    bool plainExactYear;
  } cases[] = {
      {"12 MAR 1950", Q::Exact, 12, 3, 1950, 0, true},
      {"1 jan 1900", Q::Exact, 1, 1, 1900, 0, true},
      {"01 Jan. 1900", Q::Exact, 1, 1, 1900, 0, true},
      {"12 March 1950", Q::Exact, 12, 3, 1950, 0, true},
      {"MAR 1950", Q::Exact, 0, 3, 1950, 0, true},
      {"1950", Q::Exact, 0, 0, 1950, 0, true},
      {"12 MAR", Q::Exact, 12, 3, 0, 0, false},
      {"29 FEB", Q::Exact, 29, 2, 0, 0, false},
      {"29 FEB 2000", Q::Exact, 29, 2, 2000, 0, true},
      {"11 FEB 1740/41", Q::Exact, 11, 2, 1740, 1741, true},
      {"FEB 1699/00", Q::Exact, 0, 2, 1699, 1700, true},
      {"1740/1741", Q::Exact, 0, 0, 1740, 1741, true},
      {"ABT 1850", Q::About, 0, 0, 1850, 0, false},
      {"abt. 10 FEB 1851", Q::About, 10, 2, 1851, 0, false},
      {"CAL 1 MAY 1800", Q::Calculated, 1, 5, 1800, 0, false},
      {"EST 1800", Q::Estimated, 0, 0, 1800, 0, false},
      {"BEF 3 JUN 1900", Q::Before, 3, 6, 1900, 0, false},
      {"AFT 1900", Q::After, 0, 0, 1900, 0, false},
      {"BET 1900 AND 1910", Q::Between, 0, 0, 1900, 0, false},
      {"BET 12 MAR 1950 AND 12 MAR 1951", Q::Between, 12, 3, 1950, 0, false},
      {"BET 1 MAR 1950 AND 5 MAR 1950", Q::Between, 0, 0, 1950, 0, false},
      {"FROM 1 JAN 1900 TO 5 FEB 1901", Q::Range, 0, 0, 1900, 0, false},
      {"FROM 4 JUL 1900", Q::Range, 4, 7, 1900, 0, false},
      {"TO 4 JUL 1900", Q::Until, 4, 7, 1900, 0, false},
      {"INT 5 MAY 1890 (the spring of 1890)", Q::Interpreted, 5, 5, 1890, 0, true},
      {"INT 1890", Q::Interpreted, 0, 0, 1890, 0, true},
      {"(the year of the great flood)", Q::Phrase, 0, 0, 0, 0, false},
      {"44 B.C.", Q::Exact, 0, 0, 44, 0, false},
      {"15 MAR 44 BCE", Q::Exact, 15, 3, 44, 0, false},
      {"@#DGREGORIAN@ 5 MAY 1890", Q::Exact, 5, 5, 1890, 0, true},
      {"GREGORIAN 5 MAY 1890", Q::Exact, 5, 5, 1890, 0, true},
      // Other calendars fall on their Gregorian day.
      {"@#DJULIAN@ 11 FEB 1732", Q::Exact, 22, 2, 1732, 0, true},
      {"JULIAN 25 DEC 1700", Q::Exact, 5, 1, 1701, 0, true},
      {"ABT @#DJULIAN@ 1 MAR 1700", Q::About, 12, 3, 1700, 0, false},
      {"@#DJULIAN@ FEB 1732", Q::Exact, 0, 0, 1732, 0, false},
      {"@#DHEBREW@ 1 TSH 5700", Q::Exact, 14, 9, 1939, 0, true},
      {"HEBREW 15 NSN 5784", Q::Exact, 23, 4, 2024, 0, true},
      {"@#DHEBREW@ 1 ADS 5783", Q::Exact, 22, 2, 2023, 0, true},  // Adar II of a common year
      {"@#DFRENCH R@ 18 BRUM 8", Q::Exact, 9, 11, 1799, 0, true},
      {"FRENCH_R 1 VEND 1", Q::Exact, 22, 9, 1792, 0, true},
      {"@#DFRENCH R@ 6 COMP 3", Q::Exact, 22, 9, 1795, 0, true},
      {"@#DFRENCH R@ VEND 1", Q::Exact, 0, 0, 1792, 0, false},
      {"  12   MAR   1950  ", Q::Exact, 12, 3, 1950, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const GedcomDate date = ParseGedcomDate(c.value);
    EXPECT_EQ(date.qualifier, c.qualifier);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.secondYear, c.secondYear);
    EXPECT_EQ(date.plainExactYear(), c.plainExactYear);
  }
  EXPECT_TRUE(ParseGedcomDate("44 B.C.").beforeCommonEra);
  EXPECT_EQ(ParseGedcomDate("  12 MAR 1950 ").text, "12 MAR 1950");
}

// A double-dated year is a Gregorian date's of GEDCOM 5: the next year's last two digits or
// the whole of it after the slash. Anything else after a slash, in any calendar, is no date.
TEST(GedcomDatesTest, SlashYearsOnlyInAGregorianDateOfGedcom5) {
  const struct {
    const char* value;
    bool seven;
    int secondYear;  // 0: no date, for its slash
  } cases[] = {
      {"11 FEB 1740/41", false, 1741},
      {"11 FEB 1740/1741", false, 1741},
      {"@#DGREGORIAN@ 1 JAN 1699/00", false, 1700},
      {"ABT 1740/41", false, 1741},
      {"BET 1740/41 AND 1750", false, 1741},
      {"11 FEB 1740/39", false, 0},
      {"11 FEB 1740/42", false, 0},
      {"11 FEB 1740/4", false, 0},
      {"11 FEB 1740/041", false, 0},
      {"11 FEB 1740/1742", false, 0},
      {"11 FEB 1740/", false, 0},
      {"11 FEB 1740/4x", false, 0},
      {"1740/99999999999", false, 0},
      {"1950/4294969247", false, 0},
      {"11 FEB 1740/41", true, 0},
      {"GREGORIAN 11 FEB 1740/41", true, 0},
      {"@#DJULIAN@ 11 FEB 1740/39", false, 0},
      {"@#DJULIAN@ 11 FEB 1740/41", false, 0},
      {"@#DJULIAN@ 12 MAR 1950/67486", false, 0},
      {"@#DHEBREW@ 1 TSH 5780/81", false, 0},
      {"@#DFRENCH R@ 1 VEND 12/13", false, 0},
      {"44/45 B.C.", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.seven ? " (7.0)" : ""));
    const GedcomDate date = ParseGedcomDate(c.value, !c.seven);
    if (c.secondYear == 0) {
      EXPECT_EQ(date.qualifier, Q::Unreadable);
      EXPECT_NE(date.faults & kSlashYear, 0);
      EXPECT_EQ(date.day + date.month + date.year + date.secondYear, 0);
      EXPECT_FALSE(date.plainExactYear());
    } else {
      EXPECT_NE(date.qualifier, Q::Unreadable);
      EXPECT_EQ(date.secondYear, c.secondYear);
    }
  }
}

// What a date breaks of the standard though it is read, and why one is not.
TEST(GedcomDatesTest, FaultsAreToldWithTheDate) {
  const struct {
    const char* value;
    uint8_t faults;
    bool unreadable;
  } cases[] = {
      {"10 JAN", kNoYear, false},
      {"29 December 1812", kMonthWritten, false},
      {"1 Jan. 1900", kMonthWritten, false},
      {"10 January", kNoYear | kMonthWritten, false},
      {"@#DFRENCH R@ 1 VEND 12", 0, false},
      {"12 MAR 1950", 0, false},
      {"@#DUNKNOWN@ 1950", kUncountedCalendar, true},
      {"@#DROMAN@ 12 MAR 1950", kUncountedCalendar, true},
      {"_MAYA 1 1", kUncountedCalendar, true},
      {"@#DFRENCH R@ 1 VEND 9999", kBeyondCalendars, true},
      {"@#DJULIAN@ 31 DEC 9999", kBeyondCalendars, true},
      {"@#DHEBREW@ 1 TSH 9999", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const GedcomDate date = ParseGedcomDate(c.value);
    EXPECT_EQ(date.faults, c.faults);
    EXPECT_EQ(date.qualifier == Q::Unreadable, c.unreadable);
  }
}

TEST(GedcomDatesTest, TextThatIsNoDateIsUnreadableAndGivesNoNumbers) {
  for (const char* value : {"",
                            "yesterday",
                            "31 FEB 1900",
                            "30 FEB",
                            "0 JAN 1900",
                            "32 JAN 1900",
                            "12 XYZ 1900",
                            "12 MAR 1950 and later",
                            "BET 1900",
                            "BET 1900 AND",
                            "FROM 1900 TO",
                            "TO 1900 TO 1910",
                            "MAR",
                            "1950-03-12",
                            "12/03/1950",
                            "@#DROMAN@ 12 MAR 1950",
                            "@#DUNKNOWN@ 1950",
                            "_MAYA 1 1",
                            "@#DHEBREW@ 1 JAN 5700",
                            "@#DJULIAN@ 1 VEND 5",
                            "12 MAR 12345",
                            "0",
                            "(phrase) 1950",
                            "ABT",
                            "@#DFRENCH R@ 1 VEND 5 B.C."}) {
    SCOPED_TRACE(value);
    const GedcomDate date = ParseGedcomDate(value);
    EXPECT_EQ(date.qualifier, Q::Unreadable);
    EXPECT_EQ(date.day + date.month + date.year, 0);
  }
}

}  // namespace
}  // namespace qm::gedcom
