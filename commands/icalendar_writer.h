// The iCalendar form of a list (RFC 5545), written directly, entry by entry, so that a calendar
// of thousands of entries needs the memory of one:
//
//   BEGIN:VCALENDAR
//   PRODID:-//Quillmark//Quillmark VERSION//EN, VERSION:2.0, CALSCALE:GREGORIAN
//   X-WR-CALNAME:All birthdays (paf)       the lists and the directory's own name, or --name
//   one VEVENT per entry:
//     UID          KIND-RECORD-CONTENT@quillmark, KIND birthday, wedding or death (the same
//                  for a person's birthday in either birthday list), RECORD the RIN or MRIN (a
//                  GEDCOM record's xref, any character but a letter, digit, "-", "_" or "."
//                  made "_"), CONTENT 16 hex digits from what the entry holds (the kind, the
//                  record, the date as stored, the names), so that a copied or moved database
//                  keeps its UIDs; with --years, KIND-RECORD-YEAR-CONTENT@quillmark. A GEDCOM
//                  record with a UID of its own (family/gedcom/gedcom_database.h) gives
//                  KIND-UID@quillmark (KIND-UID-YEAR@quillmark), which stays when another
//                  program renumbers the tree or the record's texts change.
//     DTSTAMP      CalendarSettings::stamp, in UTC
//     DTSTART;VALUE=DATE, DTEND;VALUE=DATE the next day: an all-day event (no DTEND on
//                  31 December 9999, the last day a calendar can hold: one day all the same)
//     RRULE        FREQ=YEARLY; a day that some years lack (29 February, or a day beyond its
//                  month's length as stored) FREQ=YEARLY;BYMONTH=m;BYMONTHDAY=-1, so that it
//                  falls on the month's last day in those years
//     SUMMARY      "Birthday: Anna MÜLLER" ... (family/entry_texts.h); the yearly event of a
//                  marriage that has ended is its past wedding: "Karl and Anna MÜLLER married
//                  1973, until 1999"
//     DESCRIPTION  the date in words: "Born 12 March, year unknown; record 2" ("record I2"),
//                  "Married 4 March 1973, until 1999; record F1";
//                  with --home, on a line after who it is: "Grandmother\nBorn 12 March 1950;
//                  record 2"
//     CATEGORIES   Birthday, Wedding anniversary or Death anniversary
//     TRANSP:TRANSPARENT
//     one VALARM for each reminder (commands/options/reminder_options.h), in the order given:
//       ACTION:DISPLAY
//       TRIGGER       before the start of the event's day: "-P2DT15H" (3d at 09:00)
//       DESCRIPTION   the summary and how far off it is: "Birthday: Anna MÜLLER, in 3 days"
//   END:VCALENDAR
// An empty list has a UTC time zone for its one component, as the grammar wants one.
// Every text value is TEXT-escaped and valid UTF-8; lines are folded at 75 octets, CR LF.
//
// A date with a year starts on that day of that year (the last day of the month where that
// year lacks it). A date without a year starts in kNominalYear, a leap year, so that 29
// February starts on a 29 February too.
//
// With years > 0 there is no RRULE: one event for every day the entry falls on from `from`
// (that day included) up to the same day years later (not included), in date order, worded for
// that day ("Anna MÜLLER turns 75"); never before the entry's own year, nor after 9999.
#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/options/reminder_options.h"
#include "family/calendar_dates.h"
#include "family/family_list.h"
#include "family/merged_lists.h"

namespace qm {

inline constexpr int kNominalYear = 2000;

struct CalendarSettings {
  std::string calendarName;  // as given, made valid UTF-8 and escaped here
  std::time_t stamp = 0;
  int years = 0;        // 0: recurring events
  CalendarDate from{};  // the first day of the years counted
  // The alarms of every event, and the time of day (minutes after midnight) that those given
  // in days go off at.
  std::vector<Reminder> reminders;
  int remindAtMinutes = kDefaultRemindAtMinutes;
  // How the recurring events are made on several threads (family/merged_lists.h), where the
  // lists allow it; none, as their size has it.
  std::optional<BatchPlan> batches;
};

// One calendar of every entry of lists (one list or more), in date order.
void WriteCalendar(const std::vector<const FamilyList*>& lists, const CalendarSettings& settings,
                   std::ostream& out);

}  // namespace qm
