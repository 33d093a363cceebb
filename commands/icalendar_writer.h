// The iCalendar form of a list (RFC 5545), written through libical:
//
//   BEGIN:VCALENDAR
//   PRODID:-//Quillmark//Quillmark VERSION//EN, VERSION:2.0, CALSCALE:GREGORIAN, METHOD:PUBLISH
//   X-WR-CALNAME:All birthdays (/home/ann/paf)      the list and the database's directory
//   one VEVENT per entry:
//     UID          KIND-RECORD-DATABASE@quillmark, KIND birthday, wedding or death (the same
//                  for a person's birthday in either birthday list), RECORD the RIN or MRIN,
//                  DATABASE 16 hex digits identifying the database (see CalendarSettings);
//                  with --years, KIND-RECORD-YEAR-DATABASE@quillmark
//     DTSTAMP      CalendarSettings::stamp, in UTC
//     DTSTART;VALUE=DATE, DTEND;VALUE=DATE the next day: an all-day event
//     RRULE        FREQ=YEARLY; a day that some years lack (29 February, or a day beyond its
//                  month's length as stored) FREQ=YEARLY;BYMONTH=m;BYMONTHDAY=-1, so that it
//                  falls on the month's last day in those years
//     SUMMARY      "Birthday: Anna MÜLLER" ... (commands/entry_texts.h)
//     DESCRIPTION  the date as the lists show it ("ABT  10 Feb 1851/ 1852", "4 Jul _____, year
//                  unknown"), a line end, and "RIN 12" or "MRIN 3"
//     CATEGORIES   Birthday, Wedding anniversary or Death anniversary
//     TRANSP:TRANSPARENT
//   END:VCALENDAR
//
// A date with a year starts on that day of that year (the last day of the month where that
// year lacks it). A date without a year starts in kNominalYear, a leap year, so that 29
// February starts on a 29 February too.
//
// With years > 0 there is no RRULE: one event for every day the entry falls on from `from`
// (that day included) up to the same day years later (not included), in date order, worded for
// that year ("Anna MÜLLER turns 75").
#pragma once

#include <ctime>
#include <ostream>
#include <string>

#include "commands/calendar_dates.h"
#include "commands/family_list.h"

namespace qm {

inline constexpr int kNominalYear = 2000;

struct CalendarSettings {
  std::string calendarName;
  std::string databaseId;  // 16 hex digits
  std::time_t stamp = 0;
  int years = 0;           // 0: recurring events
  CivilDate from{};        // the first day of the years counted
};

void WriteCalendar(const FamilyList& list, const CalendarSettings& settings, std::ostream& out);

}  // namespace qm
