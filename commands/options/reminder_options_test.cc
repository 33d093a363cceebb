// The reminders' values, their alarms' triggers and their words.
#include "commands/options/reminder_options.h"

#include <gtest/gtest.h>

#include "host/common/command_line.h"

namespace qm {
namespace {

// A reminder in days goes off at the time of day given, that many days before the event's
// day; one in hours counts back from the day's start.
TEST(ReminderOptionsTest, EachTimeBeforeHasItsTriggerAndWords) {
  struct Case {
    const char* value;
    int remindAt;  // minutes after midnight
    const char* trigger;
    const char* distance;
  };
  const Case kCases[] = {
      {"1d", 9 * 60, "-PT15H", "tomorrow"},
      {"3d", 9 * 60, "-P2DT15H", "in 3 days"},
      {"3d", 8 * 60 + 30, "-P2DT15H30M", "in 3 days"},
      {"1d", 0, "-P1D", "tomorrow"},
      {"1d", 23 * 60 + 59, "-PT1M", "tomorrow"},
      {"0d", 9 * 60, "PT9H", "today"},
      {"0d", 0, "PT0S", "today"},
      {"1w", 9 * 60, "-P6DT15H", "in 1 week"},
      {"14d", 9 * 60, "-P13DT15H", "in 2 weeks"},
      {"12h", 9 * 60, "-PT12H", "in 12 hours"},
      {"1h", 9 * 60, "-PT1H", "in 1 hour"},
      {"48h", 9 * 60, "-P2D", "in 48 hours"},
      {"365d", 9 * 60, "-P364DT15H", "in 365 days"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const Reminder reminder = ReminderOption(c.value);
    EXPECT_EQ(ReminderTrigger(reminder, c.remindAt), c.trigger);
    EXPECT_EQ(ReminderDistance(reminder), c.distance);
  }
}

TEST(ReminderOptionsTest, BadValuesAreRefusedAndEqualOnesKeptOnce) {
  for (const char* bad : {"", "d", "3", "3x", "-1d", "+1d", "1.5d", "366d", "53w", "8785h", "3 d",
                          "3dd", "99999999999d"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ReminderOption(bad), UsageError);
  }
  std::vector<Reminder> reminders;
  for (const char* value : {"1w", "7d", "3d", "72h", "3d"}) AddReminderOption(reminders, value);
  EXPECT_EQ(reminders.size(), 3u);  // a week is seven days; 72 hours are not 3 days at 09:00

  EXPECT_EQ(TimeOfDayOption("remind-at", "09:00"), 9 * 60);
  EXPECT_EQ(TimeOfDayOption("remind-at", "23:59"), 23 * 60 + 59);
  EXPECT_EQ(TimeOfDayOption("remind-at", "00:00"), 0);
  for (const char* bad : {"9:00", "24:00", "12:60", "12:5", "1200", "12:00:00", "ab:cd", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(TimeOfDayOption("remind-at", bad), UsageError);
  }
}

}  // namespace
}  // namespace qm
