// The locale's calendar words through newlocale and nl_langinfo_l, so that the process's own
// locale is left as it is; converted to UTF-8 by iconv where the locale's codeset is another.
#include "calendar/time_names.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

namespace {

constexpr nl_item kMonthItems[12] = {
#ifdef ALTMON_1
    // The names standing alone, as a title has them, where the language tells them apart.
    ALTMON_1, ALTMON_2, ALTMON_3, ALTMON_4,  ALTMON_5,  ALTMON_6,
    ALTMON_7, ALTMON_8, ALTMON_9, ALTMON_10, ALTMON_11, ALTMON_12,
#else
    MON_1, MON_2, MON_3, MON_4, MON_5, MON_6, MON_7, MON_8, MON_9, MON_10, MON_11, MON_12,
#endif
};
constexpr nl_item kShortMonthItems[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                          ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
constexpr nl_item kWeekdayItems[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                      ABDAY_5, ABDAY_6, ABDAY_7};

// The locale's text as UTF-8; the text unchanged when it cannot be converted.
std::string ToUtf8(const char* text, std::string_view codeset) {
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return text;
  iconv_t converter = ::iconv_open("UTF-8", std::string(codeset).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string in = text;
  std::string out(in.size() * 4 + 4, '\0');
  char* from = in.data();
  size_t fromLeft = in.size();
  char* to = out.data();
  size_t toLeft = out.size();
  const bool converted =
      ::iconv(converter, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1);
  ::iconv_close(converter);
  if (!converted) return text;
  out.resize(out.size() - toLeft);
  return out;
}

// The name LC_TIME takes from the environment, as setlocale(LC_TIME, "") finds it.
std::string EnvironmentTimeLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool IsPlainLocale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// glibc gives the first weekday as a day counted from the locale's week-1stday (a date
// YYYYMMDD: 19971130 is a Sunday, 19971201 a Monday). Its items are enumerators, not macros,
// so only the C library can be tested for.
WeekStart LocaleWeekStart(locale_t locale) {
#ifdef __GLIBC__
  const auto firstDay = static_cast<uint32_t>(
      reinterpret_cast<uintptr_t>(::nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
  const int firstWeekday =
      static_cast<unsigned char>(::nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale)[0]);
  // Days from Sunday of the first day of the week the locale counts from.
  const int base = firstDay == 19971201 ? 1 : 0;
  switch ((base + firstWeekday + 6) % 7) {
    case 0:
      return WeekStart::kSunday;
    case 6:
      return WeekStart::kSaturday;
    default:
      return WeekStart::kMonday;
  }
#else
  (void)locale;
  return WeekStart::kMonday;
#endif
}

}  // namespace

CalendarNames LocaleCalendarNames(const std::string& localeName) {
  const std::string name = localeName.empty() ? EnvironmentTimeLocale() : localeName;
  bool plain = IsPlainLocale(name);
  locale_t locale = ::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, plain ? "C" : name.c_str(), nullptr);
  if (locale == nullptr) {
    plain = true;
    locale = ::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", nullptr);
  }
  const std::string codeset = ::nl_langinfo_l(CODESET, locale);
  CalendarNames names;
  for (size_t i = 0; i < 12; ++i)
    names.months[i] = ToUtf8(::nl_langinfo_l(kMonthItems[i], locale), codeset);
  for (size_t i = 0; i < 7; ++i) {
    names.weekdays[i] = ToUtf8(::nl_langinfo_l(kWeekdayItems[i], locale), codeset);
  }
  for (size_t i = 0; i < 12; ++i) {
    // Without the blank some locales pad a short name with (" 2月" under ja_JP).
    std::string name = ToUtf8(::nl_langinfo_l(kShortMonthItems[i], locale), codeset);
    name.erase(0, name.find_first_not_of(' '));
    names.shortMonths[i] = std::move(name);
  }
  if (!plain) names.weekStart = LocaleWeekStart(locale);
  ::freelocale(locale);
  return names;
}

}  // namespace qm
