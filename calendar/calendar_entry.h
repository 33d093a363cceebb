// One line of the wall calendar: what the drawing knows of an entry. The adapter from the
// family lists (calendar_entries.h) fills it; the month pages (month_layout.h) place it. It
// holds the day the entry is shown on in the calendar's year, already moved where the year
// lacks the date's day.
#pragma once

#include <string>

namespace qm {

// What an entry marks, and so what its number says (the genealogist's marks):
//   kBirthday       "Anna MÜLLER 76"      the age turned
//                   "Anna MÜLLER (grandmother) 76"  with who she is to the home person
//   kDeadBirthday   "* Otto GONE 1900"    the birthday of one who has died: the birth year
//   kWedding        "⚭ Karl & Eva WEBER 50"  the years married
//   kPastWedding    "⚭ Karl & † Eva WEBER 1950"  a marriage that has ended: the wedding's year
//   kDeath          "† Otto GONE 1999"    a death anniversary: the year of the death
enum class EntryKind { kBirthday, kDeadBirthday, kWedding, kPastWedding, kDeath };

struct CalendarEntry {
  int month = 0;  // 1-12, of the calendar's year
  int day = 0;    // 1-31, the day it is shown on
  EntryKind kind = EntryKind::kBirthday;
  // UTF-8, surnames in capitals: "Anna MÜLLER", "Karl & Anna MÜLLER"; a spouse who has died
  // is marked "† Karl".
  std::string names;
  // The kind's number ("76", "1900"), where the date gives its year plainly; "" for a date
  // without a year or one qualified by about, before or after, and where nothing is counted.
  std::string number;
  // Who the person or couple is to the home person ("grandmother", "your parents"), shown in
  // brackets after the names; "" for none.
  std::string relation;
  // The date's own day where the month of this year is shorter: 29 for a 29 February shown
  // on 28 February of a common year; 0 for a date shown on its day.
  int movedFromDay = 0;
};

}  // namespace qm
