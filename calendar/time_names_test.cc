#include "calendar/time_names.h"

#include <gtest/gtest.h>

#include <locale.h>

namespace qm {
namespace {

// The locales are made by scripts/install-deps.sh; a missing one would silently read as C.
bool LocaleInstalled(const char* name) {
  // A null base makes a new locale object, leaving the process's own locale alone.
  locale_t locale = ::newlocale(LC_TIME_MASK, name, nullptr);
  if (locale == nullptr) return false;
  ::freelocale(locale);
  return true;
}

TEST(TimeNamesTest, NamesAndWeekStartFollowTheLocale) {
  struct Case {
    const char* locale;
    const char* january;
    const char* march;
    const char* monday;
    const char* february;
    WeekStart start;
  };
  const Case kCases[] = {
      {"C", "January", "March", "Mon", "Feb", WeekStart::kMonday},
      {"C.UTF-8", "January", "March", "Mon", "Feb", WeekStart::kMonday},
      {"POSIX", "January", "March", "Mon", "Feb", WeekStart::kMonday},
      {"de_DE.UTF-8", "Januar", "März", "Mo", "Feb", WeekStart::kMonday},
      {"en_US.UTF-8", "January", "March", "Mon", "Feb", WeekStart::kSunday},
      {"fa_IR.UTF-8", "ژانویه", "مارس", "دوشنبه", "فوریه", WeekStart::kSaturday},
      {"ja_JP.UTF-8", "1月", "3月", "月", "2月", WeekStart::kSunday},
      {"xx_NOWHERE.UTF-8", "January", "March", "Mon", "Feb", WeekStart::kMonday},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    if (std::string(c.locale).find('_') != std::string::npos &&
        std::string(c.locale) != "xx_NOWHERE.UTF-8") {
      ASSERT_TRUE(LocaleInstalled(c.locale)) << "scripts/install-deps.sh makes it";
    }
    const CalendarNames names = LocaleCalendarNames(c.locale);
    EXPECT_EQ(names.months[0], c.january);
    EXPECT_EQ(names.months[2], c.march);
    EXPECT_EQ(names.weekdays[1], c.monday);
    EXPECT_EQ(names.shortMonths[1], c.february);
    EXPECT_EQ(names.weekStart, c.start);
  }
}

TEST(TimeNamesTest, TheEnvironmentNamesTheLocaleAsSetlocaleReadsIt) {
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_TIME", "de_DE.UTF-8", 1);
  ::setenv("LANG", "en_US.UTF-8", 1);
  // The empty LC_ALL is passed over, and LC_TIME comes before LANG.
  EXPECT_EQ(LocaleCalendarNames().months[0], "Januar");
  ::setenv("LC_ALL", "C", 1);
  // Once it has a value, LC_ALL outranks the German LC_TIME.
  EXPECT_EQ(LocaleCalendarNames().months[0], "January");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_TIME");
  ::unsetenv("LANG");
}

TEST(TimeNamesTest, ALatin1LocaleStillGivesUtf8) {
  ASSERT_TRUE(LocaleInstalled("de_DE.ISO-8859-1")) << "scripts/install-deps.sh makes it";
  EXPECT_EQ(LocaleCalendarNames("de_DE.ISO-8859-1").months[2], "März");
}

}  // namespace
}  // namespace qm
