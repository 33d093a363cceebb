// Civil dates through <chrono>'s calendar types.
#include "family/calendar_dates.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "paf/packed_dates.h"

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
  constexpr std::array<std::string_view, 7> kNames = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
  return kNames[std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()];
}

std::string_view MonthName(int month) {
  // The report's own month words.
  return month >= 1 && month <= 12 ? DateWord(month) : "";
}

std::string_view FullMonthName(int month) {
  constexpr std::array<std::string_view, 12> kNames = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? kNames[static_cast<size_t>(month - 1)] : "";
}

std::string Ordinal(int number) {
  const int lastTwo = number % 100;
  const int last = number % 10;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "st";
    if (last == 2) suffix = "nd";
    if (last == 3) suffix = "rd";
  }
  return std::to_string(number) + suffix;
}

}  // namespace qm
