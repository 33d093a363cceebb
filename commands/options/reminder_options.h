// The reminders a calendar's events carry (--remind, --remind-at), for export and for every
// command that writes the export's events. Each bad value throws UsageError naming the option.
//
// The family's events are all-day events. A reminder given in days or weeks goes off at the
// time of day --remind-at names (09:00 by default, in the local time of the calendar that
// shows it) on the day that many days before the event's day: "1d" the day before, "3d" three
// days before, "1w" seven days before, "0d" on the day itself. One given in hours counts back
// from the start of the event's day, midnight: "12h" is noon of the day before.
#pragma once

#include <string>
#include <vector>

namespace qm {

struct Reminder {
  int days = 0;   // days before the event's day (a week is 7); used where hours is 0
  int hours = 0;  // or hours before the event's day begins
  bool inHours = false;
  bool operator==(const Reminder&) const = default;
};

inline constexpr int kDefaultRemindAtMinutes = 9 * 60;

// "3d", "1w", "12h": a number (0 to 365 days, 52 weeks or 8784 hours) and its unit.
Reminder ReminderOption(const char* value);
// --remind given once or more: adds the reminder unless an equal one is there already.
void AddReminderOption(std::vector<Reminder>& reminders, const char* value);
// --remind-at's "HH:MM" (00:00 to 23:59), as minutes after midnight.
int TimeOfDayOption(const char* option, const char* value);

// The alarm's TRIGGER (RFC 5545, a duration before the start of the event's day):
// "-P2DT15H" for 3 days at 09:00, "-PT12H" for 12 hours, "PT9H" for the day itself at 09:00.
std::string ReminderTrigger(const Reminder& reminder, int remindAtMinutes);
// How far off the event is when the alarm goes off, in the messages' language: "today",
// "tomorrow", "in 3 days", "in 1 week", "in 12 hours".
std::string ReminderDistance(const Reminder& reminder);

}  // namespace qm
