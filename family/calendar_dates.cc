// Civil dates through <chrono>'s calendar types.
#include "family/calendar_dates.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "host/common/words.h"

namespace qm {

namespace {

bool ParseDigits(std::string_view text, int& value) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 0;
  if (!ParseDigits(text.substr(0, 4), year) || !ParseDigits(text.substr(5, 2), month) ||
      !ParseDigits(text.substr(8, 2), day) || year < 1) {
    return std::nullopt;
  }
  const CalendarDate date = MakeDate(year, month, day);
  if (!date.ok()) return std::nullopt;
  return date;
}

CalendarDate MakeDate(int year, int month, int day) {
  return CalendarDate{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                      std::chrono::day{static_cast<unsigned>(day)}};
}

int YearOf(CalendarDate date) { return static_cast<int>(date.year()); }

CalendarDate AddDays(CalendarDate date, int days) {
  return CalendarDate{std::chrono::sys_days{date} + std::chrono::days{days}};
}

bool RecursOnLastDay(int month, int day) {
  // A month is shortest in a common year.
  constexpr int kCommonYear = 2001;
  return day > DaysInMonth(kCommonYear, month);
}

std::string_view WeekdayName(CalendarDate date) {
  constexpr std::array<const char*, 7> kNames = {N_("Sun"), N_("Mon"), N_("Tue"), N_("Wed"),
                                                 N_("Thu"), N_("Fri"), N_("Sat")};
  return Tr(kNames[std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()]);
}

std::string_view MonthName(int month) {
  constexpr std::array<const char*, 12> kNames = {N_("Jan"), N_("Feb"), N_("Mar"), N_("Apr"),
                                                  N_("May"), N_("Jun"), N_("Jul"), N_("Aug"),
                                                  N_("Sep"), N_("Oct"), N_("Nov"), N_("Dec")};
  return month >= 1 && month <= 12 ? Tr(kNames[static_cast<size_t>(month - 1)]) : "";
}

std::string_view FullMonthName(int month) {
  constexpr std::array<const char*, 12> kNames = {N_("January"), N_("February"), N_("March"),
                                                  N_("April"),   N_("May"),      N_("June"),
                                                  N_("July"),    N_("August"),   N_("September"),
                                                  N_("October"), N_("November"), N_("December")};
  return month >= 1 && month <= 12 ? Tr(kNames[static_cast<size_t>(month - 1)]) : "";
}

std::string Ordinal(int number) {
  const int lastTwo = number % 100;
  const int last = number % 10;
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) return Format(Tr("%dst"), number);
    if (last == 2) return Format(Tr("%dnd"), number);
    if (last == 3) return Format(Tr("%drd"), number);
  }
  return Format(Tr("%dth"), number);
}

}  // namespace qm
