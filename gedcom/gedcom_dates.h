// A GEDCOM date value read into the numbers a list needs: the Gregorian day, month and year,
// what kind of date it is, and the text as written.
//
// The grammar (GEDCOM 5.5 to 7.0), keywords and months in any letter case:
//
//   date        [calendar] [[day] month] year [epoch]     "12 MAR 1950", "MAR 1950", "1950"
//               [calendar] day month                       "12 MAR" (no year)
//   year        1 to 4 digits; in a Gregorian date of GEDCOM 5.5 and 5.5.1 also a double-dated
//               year, the later one's last two digits or all of it after a slash ("1740/41",
//               "1740/1741": 1740, second year 1741); any other slash is no date
//   epoch       "B.C.", "BC", "BCE"
//   calendar    "@#DGREGORIAN@" "@#DJULIAN@" "@#DHEBREW@" "@#DFRENCH R@" (5.5), or
//               "GREGORIAN" "JULIAN" "HEBREW" "FRENCH_R" (7.0)
//   value       date | "ABT" date | "CAL" date | "EST" date | "BEF" date | "AFT" date
//               | "BET" date "AND" date | "FROM" date ["TO" date] | "TO" date
//               | "INT" date "(" phrase ")" | "(" phrase ")"
//
// Months: JAN-DEC (and their English names), Hebrew TSH CSH KSL TVT SHV ADR ADS NSN IYR SVN
// TMZ AAV ELL, French VEND BRUM FRIM NIVO PLUV VENT GERM FLOR PRAI MESS THER FRUC COMP. A day
// of another calendar is converted to the Gregorian day it fell on (@#DJULIAN@ 11 FEB 1732
// is 22 February 1732); a month or year of another calendar without its day gives the
// Gregorian year it began in, and is no plain year. A date that falls after 9999, the last
// year a calendar holds, is no date.
#pragma once

#include <cstdint>
#include <string_view>

#include "gedcom/calendar_days.h"

namespace qm::gedcom {

enum class DateQualifier {
  Exact,        // a plain date
  About,        // ABT
  Calculated,   // CAL
  Estimated,    // EST
  Before,       // BEF
  After,        // AFT
  Between,      // BET ... AND ...
  Range,        // FROM ... TO ..., FROM ...
  Until,        // TO ... alone
  Interpreted,  // INT ... (...)
  Phrase,       // (...) alone: words, no date
  Unreadable,   // text that is no GEDCOM date
};

// What a date breaks of the standard though it is read, or why it is not (bits of faults).
enum DateFault : uint8_t {
  kNoYear = 1,             // a day and month without a year ("10 JAN")
  kMonthWritten = 2,       // a month not as GEDCOM writes it ("December", "Jan.")
  kUncountedCalendar = 4,  // unreadable: a calendar not converted (@#DUNKNOWN@, _MAYA)
  kSlashYear = 8,          // unreadable: a slash that is no double-dated year
  kBeyondCalendars = 16,   // unreadable: after 9999 once converted
};

struct GedcomDate {
  int day = 0;         // 1-31, 0 not given
  int month = 0;       // 1-12, 0 not given
  int year = 0;        // as the calendar counts it after conversion, 0 not given
  int secondYear = 0;  // the later year of a double-dated year (1741 for 1740/41), else 0
  bool beforeCommonEra = false;
  DateQualifier qualifier = DateQualifier::Exact;
  Calendar calendar = Calendar::Gregorian;  // as written; the numbers are Gregorian
  std::string_view text;  // the value as written (UTF-8), in the text it was read from
  uint8_t faults = 0;     // DateFault bits
  int writtenMonth = 0;   // of kMonthWritten: the month so written

  bool empty() const { return text.empty(); }
  // A year an age can be counted from: exact (or an exact reading of a phrase), given, of the
  // common era, and Gregorian or converted from a whole day of its own calendar.
  bool plainExactYear() const {
    return (qualifier == DateQualifier::Exact || qualifier == DateQualifier::Interpreted) &&
           year != 0 && !beforeCommonEra && (calendar == Calendar::Gregorian || day != 0);
  }
};

// The date of a DATE value (UTF-8). For BET and FROM ... TO the numbers are the first date's,
// its day and month kept only where both dates share them; a value that is no date has
// Unreadable and no numbers. text is value with its outer blanks removed (a view of value).
// slashYears: whether double-dated years are GEDCOM (5.5, 5.5.1), not GEDCOM 7.
GedcomDate ParseGedcomDate(std::string_view value, bool slashYears = true);

}  // namespace qm::gedcom
