// The calendars by their arithmetic. The Gregorian and Julian day numbers are the classic
// integer formulas (valid from 4800 BC on); the Hebrew calendar follows the molad of Tishri with
// its four postponements, as Reingold and Dershowitz write it out in "Calendrical Calculations";
// the French Republican years are four-year cycles with the leap (sextile) years 3, 7, 11, ...,
// as the calendar was kept while it was in use (years I to XIV).
#include "gedcom/calendar_days.h"

namespace qm::gedcom {

namespace {

int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t Modulo(int64_t a, int64_t b) { return a - b * FloorDivide(a, b); }

// Rata Die (day 1 = 1 January of year 1, Gregorian) to Julian day number.
constexpr int64_t kRataDieToJulianDay = 1721425;

bool GregorianLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }
bool JulianLeap(int year) { return Modulo(year, 4) == 0; }

// The Hebrew calendar in Reingold and Dershowitz's month numbers: Nisan 1 ... Adar 12,
// Adar II 13; the year begins with Tishri, 7.
constexpr int64_t kHebrewEpoch = -1373427;  // 1 Tishri AM 1 (7 October 3761 BC, Julian)

bool HebrewLeap(int64_t year) { return Modulo(7 * year + 1, 19) < 7; }

int64_t HebrewElapsedDays(int64_t year) {
  const int64_t monthsElapsed = FloorDivide(235 * year - 234, 19);
  const int64_t partsElapsed = 12084 + 13753 * monthsElapsed;
  const int64_t days = 29 * monthsElapsed + FloorDivide(partsElapsed, 25920);
  return Modulo(3 * (days + 1), 7) < 3 ? days + 1 : days;
}

int64_t HebrewYearLengthCorrection(int64_t year) {
  const int64_t before = HebrewElapsedDays(year - 1);
  const int64_t now = HebrewElapsedDays(year);
  const int64_t after = HebrewElapsedDays(year + 1);
  if (after - now == 356) return 2;
  if (now - before == 382) return 1;
  return 0;
}

int64_t HebrewNewYear(int64_t year) {
  return kHebrewEpoch + HebrewElapsedDays(year) + HebrewYearLengthCorrection(year);
}

int64_t HebrewYearLength(int64_t year) { return HebrewNewYear(year + 1) - HebrewNewYear(year); }

int HebrewLastMonth(int64_t year) { return HebrewLeap(year) ? 13 : 12; }

int HebrewMonthLength(int month, int64_t year) {
  switch (month) {
    case 2:
    case 4:
    case 6:
    case 10:
    case 13:
      return 29;
    case 12:
      return HebrewLeap(year) ? 30 : 29;
    case 8:
      return HebrewYearLength(year) % 10 == 5 ? 30 : 29;  // 355 or 385: a long Heshvan
    case 9:
      return HebrewYearLength(year) % 10 == 3 ? 29 : 30;  // 353 or 383: a short Kislev
    default:
      return 30;
  }
}

// GEDCOM's Hebrew months run from Tishri (1) to Elul (13), Adar (6) and Adar II (7) between.
int HebrewMonthFromGedcom(int month) { return month <= 7 ? month + 6 : month - 7; }

int64_t RataDieFromHebrew(int64_t year, int month, int day) {
  int64_t days = HebrewNewYear(year) + day - 1;
  if (month < 7) {
    for (int m = 7; m <= HebrewLastMonth(year); ++m) days += HebrewMonthLength(m, year);
    for (int m = 1; m < month; ++m) days += HebrewMonthLength(m, year);
  } else {
    for (int m = 7; m < month; ++m) days += HebrewMonthLength(m, year);
  }
  return days;
}

constexpr int64_t kFrenchOffset = 2375474;  // 1 Vendémiaire I is day 2375840

}  // namespace

int64_t JulianDayNumber(Calendar calendar, const CalendarDay& date) {
  const int64_t a = (14 - date.month) / 12;
  const int64_t y = static_cast<int64_t>(date.year) + 4800 - a;
  const int64_t m = date.month + 12 * a - 3;
  switch (calendar) {
    case Calendar::Gregorian:
      return date.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    case Calendar::Julian:
      return date.day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
    case Calendar::Hebrew:
      return RataDieFromHebrew(date.year, HebrewMonthFromGedcom(date.month), date.day) +
             kRataDieToJulianDay;
    case Calendar::French:
      return FloorDivide(static_cast<int64_t>(date.year) * 1461, 4) + (date.month - 1) * 30 +
             date.day + kFrenchOffset;
  }
  return 0;
}

CalendarDay GregorianFromJulianDayNumber(int64_t day) {
  const int64_t a = day + 32044;
  const int64_t b = (4 * a + 3) / 146097;
  const int64_t c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461;
  const int64_t e = c - 1461 * d / 4;
  const int64_t m = (5 * e + 2) / 153;
  CalendarDay date;
  date.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  date.month = static_cast<int>(m + 3 - 12 * (m / 10));
  date.year = static_cast<int>(100 * b + d - 4800 + m / 10);
  return date;
}

int DaysInMonth(Calendar calendar, int year, int month) {
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  switch (calendar) {
    case Calendar::Gregorian:
    case Calendar::Julian:
      if (month < 1 || month > 12) return 0;
      if (month == 2) {
        return (calendar == Calendar::Gregorian ? GregorianLeap(year) : JulianLeap(year)) ? 29 : 28;
      }
      return kLengths[month - 1];
    case Calendar::Hebrew: {
      if (month < 1 || month > 13) return 0;
      if (month == 7 && !HebrewLeap(year)) return 0;  // Adar II
      return HebrewMonthLength(HebrewMonthFromGedcom(month), year);
    }
    case Calendar::French:
      if (month < 1 || month > 13) return 0;
      if (month < 13) return 30;
      return Modulo(year, 4) == 3 ? 6 : 5;
  }
  return 0;
}

int MonthsInYear(Calendar calendar, int year) {
  if (calendar == Calendar::Hebrew) return HebrewLeap(year) ? 13 : 12;
  return calendar == Calendar::French ? 13 : 12;
}

}  // namespace qm::gedcom
