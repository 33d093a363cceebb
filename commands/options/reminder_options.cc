// The reminders' values and the alarms' triggers and words.
#include "commands/options/reminder_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "host/common/command_line.h"
#include "host/common/words.h"

namespace qm {

namespace {

constexpr int kMostDays = 365;
constexpr int kMostWeeks = 52;
constexpr int kMostHours = 8784;  // the hours of a leap year

constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 24 * kMinutesPerHour;

// The whole of text as a number from 0 to most, or -1.
int Number(std::string_view text, int most) {
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || at != end || text.front() == '-' ||
      text.front() == '+' || number > most) {
    return -1;
  }
  return number;
}

}  // namespace

Reminder ReminderOption(const char* value) {
  const std::string_view text = value;
  Reminder reminder;
  int number = -1;
  if (text.size() >= 2) {
    const std::string_view digits = text.substr(0, text.size() - 1);
    switch (text.back()) {
      case 'd':
        number = Number(digits, kMostDays);
        reminder.days = number;
        break;
      case 'w':
        number = Number(digits, kMostWeeks);
        reminder.days = number * 7;
        break;
      case 'h':
        number = Number(digits, kMostHours);
        reminder.hours = number;
        reminder.inHours = true;
        break;
      default:
        break;
    }
  }
  if (number < 0) {
    throw UsageError(Format(Tr("--remind: '%s' is not a time before the event such as 3d, 1w "
                               "or 12h (at most 365d, 52w or 8784h)"),
                            value));
  }
  return reminder;
}

void AddReminderOption(std::vector<Reminder>& reminders, const char* value) {
  const Reminder reminder = ReminderOption(value);
  if (std::find(reminders.begin(), reminders.end(), reminder) == reminders.end()) {
    reminders.push_back(reminder);
  }
}

int TimeOfDayOption(const char* option, const char* value) {
  const std::string_view text = value;
  const size_t colon = text.find(':');
  const int hours = colon == 2 ? Number(text.substr(0, 2), 23) : -1;
  const int minutes = colon == 2 && text.size() == 5 ? Number(text.substr(3), 59) : -1;
  if (hours < 0 || minutes < 0) {
    throw UsageError(
        Format(Tr("--%s: '%s' is not a time of day of the form HH:MM"), option, value));
  }
  return hours * kMinutesPerHour + minutes;
}

std::string ReminderTrigger(const Reminder& reminder, int remindAtMinutes) {
  // Minutes after the start of the event's day; the days are whole days of the calendar.
  const int offset = reminder.inHours ? -reminder.hours * kMinutesPerHour
                                      : -reminder.days * kMinutesPerDay + remindAtMinutes;
  std::string trigger = offset < 0 ? "-P" : "P";
  const int length = offset < 0 ? -offset : offset;
  const int days = length / kMinutesPerDay;
  const int hours = length % kMinutesPerDay / kMinutesPerHour;
  const int minutes = length % kMinutesPerHour;
  if (days > 0) trigger += std::to_string(days) + "D";
  if (hours > 0 || minutes > 0 || days == 0) trigger += "T";
  if (hours > 0) trigger += std::to_string(hours) + "H";
  if (minutes > 0) trigger += std::to_string(minutes) + "M";
  if (length == 0) trigger += "0S";
  return trigger;
}

std::string ReminderDistance(const Reminder& reminder) {
  if (reminder.inHours) {
    return Format(TrPlural("in %d hour", "in %d hours", static_cast<unsigned long>(reminder.hours)),
                  reminder.hours);
  }
  if (reminder.days == 0) return Tr("today");
  if (reminder.days == 1) return Tr("tomorrow");
  if (reminder.days % 7 == 0) {
    const int weeks = reminder.days / 7;
    return Format(TrPlural("in %d week", "in %d weeks", static_cast<unsigned long>(weeks)), weeks);
  }
  return Format(TrPlural("in %d day", "in %d days", static_cast<unsigned long>(reminder.days)),
                reminder.days);
}

}  // namespace qm
