// The words of the wall calendar's pages, from the locale's LC_TIME: the months' names for the
// titles, the weekdays' short names for the row above the grid, the short month names for the
// mark of a 29 February shown on the 28th, and the day a week starts on (Saturday under fa_IR). In
// UTF-8 whatever the locale's codeset. The C and POSIX locales (and a locale that cannot be loaded)
// give the English names and a week from Monday.
#pragma once

#include <array>
#include <string>

namespace qm {

// The day a week starts on; the few locales whose week starts on another day take Monday.
enum class WeekStart { kMonday, kSunday, kSaturday };

struct CalendarNames {
  std::array<std::string, 12> months;   // "January" .. "December"; "Januar" under de_DE
  std::array<std::string, 7> weekdays;  // from Sunday: "Sun", "Mon" ..; "So", "Mo" .. under de_DE
  std::array<std::string, 12> shortMonths;   // "Jan" .. "Dec", for the mark of a moved day
  WeekStart weekStart = WeekStart::kMonday;  // Sunday or Saturday where the locale says so
};

// The names of the locale that LC_TIME names in the environment (LC_ALL, LC_TIME, LANG), or of
// localeName when it is given.
CalendarNames LocaleCalendarNames(const std::string& localeName = "");

}  // namespace qm
