// The date grammar: the value split into words (a calendar escape and a phrase in parentheses
// each one word), then read from the left: a qualifier, one date or two, nothing after.
#include "gedcom/gedcom_dates.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qm::gedcom {

namespace {

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether word is name (in capitals) in any letter case.
bool Is(std::string_view word, std::string_view name) {
  if (word.size() != name.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (UpperCase(word[i]) != name[i]) return false;
  }
  return true;
}

// The word without a full stop at its end ("Jan.", "ABT.").
std::string_view WithoutStop(std::string_view word) {
  if (!word.empty() && word.back() == '.') word.remove_suffix(1);
  return word;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool AllDigits(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The words of a value: a calendar escape "@#D...@" and a phrase "(...)" are one word each,
// whatever blanks they hold. A value of more words than any date has is no date.
constexpr size_t kMostWords = 16;
struct WordList {
  std::array<std::string_view, kMostWords> words;
  size_t count = 0;
  bool tooMany = false;
};

WordList Words(std::string_view value) {
  WordList list;
  size_t at = 0;
  while (at < value.size()) {
    if (IsBlank(value[at])) {
      ++at;
      continue;
    }
    size_t end = at + 1;
    if (value.substr(at, 2) == "@#") {
      end = value.find('@', at + 2);
      end = end == std::string_view::npos ? value.size() : end + 1;
    } else if (value[at] == '(') {
      end = value.rfind(')');
      end = end == std::string_view::npos || end < at ? value.size() : end + 1;
    } else {
      while (end < value.size() && !IsBlank(value[end]) && value[end] != '(') ++end;
    }
    if (list.count == kMostWords) {
      list.tooMany = true;
      return list;
    }
    list.words[list.count++] = value.substr(at, end - at);
    at = end;
  }
  return list;
}

struct MonthName {
  std::string_view name;
  int month;
};
constexpr MonthName kGregorianMonths[] = {
    {"JAN", 1},       {"FEB", 2},      {"MAR", 3},       {"APR", 4},       {"MAY", 5},
    {"JUN", 6},       {"JUL", 7},      {"AUG", 8},       {"SEP", 9},       {"OCT", 10},
    {"NOV", 11},      {"DEC", 12},     {"JANUARY", 1},   {"FEBRUARY", 2},  {"MARCH", 3},
    {"APRIL", 4},     {"JUNE", 6},     {"JULY", 7},      {"AUGUST", 8},    {"SEPT", 9},
    {"SEPTEMBER", 9}, {"OCTOBER", 10}, {"NOVEMBER", 11}, {"DECEMBER", 12},
};
constexpr MonthName kHebrewMonths[] = {
    {"TSH", 1}, {"CSH", 2}, {"KSL", 3},  {"TVT", 4},  {"SHV", 5},  {"ADR", 6},  {"ADS", 7},
    {"NSN", 8}, {"IYR", 9}, {"SVN", 10}, {"TMZ", 11}, {"AAV", 12}, {"ELL", 13},
};
constexpr MonthName kFrenchMonths[] = {
    {"VEND", 1}, {"BRUM", 2}, {"FRIM", 3},  {"NIVO", 4},  {"PLUV", 5},  {"VENT", 6},  {"GERM", 7},
    {"FLOR", 8}, {"PRAI", 9}, {"MESS", 10}, {"THER", 11}, {"FRUC", 12}, {"COMP", 13},
};

int MonthNumber(Calendar calendar, std::string_view word) {
  word = WithoutStop(word);  // "Jan."
  if (word.size() < 3 || (word[0] >= '0' && word[0] <= '9')) return 0;
  auto find = [word](const auto& table) {
    for (const auto& entry : table) {
      if (Is(word, entry.name)) return entry.month;
    }
    return 0;
  };
  switch (calendar) {
    case Calendar::Gregorian:
    case Calendar::Julian:
      return find(kGregorianMonths);
    case Calendar::Hebrew:
      return find(kHebrewMonths);
    case Calendar::French:
      return find(kFrenchMonths);
  }
  return 0;
}

std::optional<Calendar> CalendarOf(std::string_view word) {
  if (Is(word, "@#DGREGORIAN@") || Is(word, "GREGORIAN")) return Calendar::Gregorian;
  if (Is(word, "@#DJULIAN@") || Is(word, "JULIAN")) return Calendar::Julian;
  if (Is(word, "@#DHEBREW@") || Is(word, "HEBREW")) return Calendar::Hebrew;
  if (Is(word, "@#DFRENCH R@") || Is(word, "FRENCH_R")) return Calendar::French;
  return std::nullopt;
}

bool IsEpoch(std::string_view word) {
  return Is(word, "B.C.") || Is(word, "BC") || Is(word, "B.C") || Is(word, "BCE") ||
         Is(word, "(B.C.)");
}

int Number(std::string_view digits) {
  int number = 0;
  for (const char c : digits) number = number * 10 + (c - '0');
  return number;
}

// "1740/41" and "1740/1741" -> 1741: the next year, its last two digits or all of it written
// after the slash; 0 for anything else.
int SecondYear(int first, std::string_view digits) {
  if (!AllDigits(digits)) return 0;
  if (digits.size() == 2) return Number(digits) == (first + 1) % 100 ? first + 1 : 0;
  if (digits.size() == 4) return Number(digits) == first + 1 ? first + 1 : 0;
  return 0;
}

struct OneDate {
  int day = 0, month = 0, year = 0, secondYear = 0;
  bool beforeCommonEra = false;
  Calendar calendar = Calendar::Gregorian;
};

class Reader {
 public:
  Reader(const WordList& list, bool slashYears) : list_(list), slashYears_(slashYears) {}

  uint8_t faults = 0;  // DateFault bits
  int writtenMonth = 0;

  bool AtEnd() const { return at_ >= list_.count; }
  std::string_view Peek() const { return AtEnd() ? std::string_view() : list_.words[at_]; }
  std::string_view PeekAfter() const {
    return at_ + 1 < list_.count ? list_.words[at_ + 1] : std::string_view();
  }
  void Skip() { ++at_; }

  // A keyword, with or without its full stop ("ABT.").
  bool Take(std::initializer_list<std::string_view> keywords) {
    const std::string_view word = WithoutStop(Peek());
    for (const auto keyword : keywords) {
      if (Is(word, keyword)) {
        Skip();
        return true;
      }
    }
    return false;
  }

  std::optional<OneDate> Date() {
    OneDate date;
    bool dayWritten = false;
    if (const auto calendar = CalendarOf(Peek())) {
      date.calendar = *calendar;
      Skip();
    } else if (Peek().substr(0, 2) == "@#" || (!Peek().empty() && Peek()[0] == '_')) {
      faults |= kUncountedCalendar;  // @#DROMAN@, @#DUNKNOWN@, _OTHER
      return std::nullopt;
    }
    // [[day] month] year, or day month.
    if (AllDigits(Peek()) && Peek().size() <= 2 && MonthNumber(date.calendar, PeekAfter()) != 0) {
      date.day = Number(Peek());
      dayWritten = true;
      Skip();
    }
    if (const int month = MonthNumber(date.calendar, Peek()); month != 0) {
      date.month = month;
      // GEDCOM writes a month in three letters, without a full stop ("DEC").
      const bool julianOrGregorian =
          date.calendar == Calendar::Gregorian || date.calendar == Calendar::Julian;
      if (julianOrGregorian && Peek().size() != 3 && (faults & kMonthWritten) == 0) {
        faults |= kMonthWritten;
        writtenMonth = month;
      }
      Skip();
    }
    const std::string_view year = Peek();
    const size_t slash = year.find('/');
    const std::string_view first = year.substr(0, slash);
    if (AllDigits(first) && first.size() <= 4) {
      date.year = Number(first);
      Skip();
      if (IsEpoch(Peek())) {
        date.beforeCommonEra = true;
        Skip();
      }
      if (slash != std::string_view::npos) {
        // A double-dated year is only Gregorian, of the common era, and GEDCOM 5.
        date.secondYear =
            slashYears_ && date.calendar == Calendar::Gregorian && !date.beforeCommonEra
                ? SecondYear(date.year, year.substr(slash + 1))
                : 0;
        if (date.secondYear == 0) {
          faults |= kSlashYear;
          return std::nullopt;
        }
      }
      if (date.year == 0) return std::nullopt;
    } else if (date.day == 0 || date.month == 0) {
      return std::nullopt;  // only a day and month may go without their year
    } else {
      faults |= kNoYear;
    }
    if (dayWritten) {
      // A day without a year is checked against a leap year: 29 FEB stands. A double-dated
      // Julian year has its leap day in the later year.
      int countedYear = date.year != 0 ? date.year : 2000;
      if (date.secondYear != 0 && date.calendar == Calendar::Julian) countedYear = date.secondYear;
      int days = DaysInMonth(date.calendar, countedYear, date.month);
      if (date.calendar == Calendar::Hebrew && date.month == 7 && days == 0) {
        date.month = 6;  // Adar II of a common year: its one Adar
        days = DaysInMonth(date.calendar, countedYear, date.month);
      }
      if (date.day < 1 || date.day > days) return std::nullopt;
    }
    if (date.beforeCommonEra && date.calendar != Calendar::Gregorian &&
        date.calendar != Calendar::Julian) {
      return std::nullopt;
    }
    return date;
  }

  bool TakePhrase() {
    if (!AtEnd() && Peek().front() == '(') {
      Skip();
      return true;
    }
    return false;
  }

 private:
  const WordList& list_;
  bool slashYears_;
  size_t at_ = 0;
};

// The date's numbers in the Gregorian calendar.
void ToGregorian(OneDate& date) {
  if (date.calendar == Calendar::Gregorian) return;
  if (date.year == 0) {
    date.day = date.month = 0;  // no year to place the day in
    return;
  }
  CalendarDay day;
  // A double-dated Julian year is counted from its later year, the one that began on 1 January.
  day.year = date.secondYear != 0 ? date.secondYear : date.year;
  if (date.beforeCommonEra) day.year = 1 - day.year;
  day.month = date.month != 0 ? date.month : 1;
  day.day = date.day != 0 ? date.day : 1;
  const CalendarDay gregorian = GregorianFromJulianDayNumber(JulianDayNumber(date.calendar, day));
  date.secondYear = 0;
  date.beforeCommonEra = gregorian.year <= 0;
  date.year = gregorian.year <= 0 ? 1 - gregorian.year : gregorian.year;
  if (date.day != 0) {
    date.day = gregorian.day;
    date.month = gregorian.month;
  } else {
    date.month = 0;
  }
}

}  // namespace

GedcomDate ParseGedcomDate(std::string_view value, bool slashYears) {
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  GedcomDate result;
  result.text = value;
  const WordList words = Words(value);
  Reader reader(words, slashYears);
  if (reader.AtEnd() || words.tooMany) {
    result.qualifier = DateQualifier::Unreadable;
    return result;
  }
  if (reader.TakePhrase()) {
    result.qualifier = reader.AtEnd() ? DateQualifier::Phrase : DateQualifier::Unreadable;
    return result;
  }
  DateQualifier qualifier = DateQualifier::Exact;
  std::optional<OneDate> first;
  std::optional<OneDate> second;
  bool twoDates = false;
  const bool plain = reader.Peek().front() >= '0' && reader.Peek().front() <= '9';
  if (plain) {
    // The commonest date, "12 MAR 1950": no qualifier to look for.
  } else if (reader.Take({"ABT", "ABOUT", "CIRCA", "CA"})) {
    qualifier = DateQualifier::About;
  } else if (reader.Take({"CAL"})) {
    qualifier = DateQualifier::Calculated;
  } else if (reader.Take({"EST"})) {
    qualifier = DateQualifier::Estimated;
  } else if (reader.Take({"BEF", "BEFORE"})) {
    qualifier = DateQualifier::Before;
  } else if (reader.Take({"AFT", "AFTER"})) {
    qualifier = DateQualifier::After;
  } else if (reader.Take({"BET", "BETWEEN"})) {
    qualifier = DateQualifier::Between;
    twoDates = true;
  } else if (reader.Take({"FROM"})) {
    qualifier = DateQualifier::Range;
  } else if (reader.Take({"TO"})) {
    qualifier = DateQualifier::Until;
  } else if (reader.Take({"INT"})) {
    qualifier = DateQualifier::Interpreted;
  }
  first = reader.Date();
  bool readable = first.has_value();
  if (readable && twoDates) {
    readable = reader.Take({"AND"}) && (second = reader.Date()).has_value();
  } else if (readable && qualifier == DateQualifier::Range && reader.Take({"TO"})) {
    readable = (second = reader.Date()).has_value();
  } else if (readable && qualifier == DateQualifier::Interpreted) {
    reader.TakePhrase();
  }
  result.faults = reader.faults;
  result.writtenMonth = reader.writtenMonth;
  if (!readable || !reader.AtEnd()) {
    result.qualifier = DateQualifier::Unreadable;
    return result;
  }
  ToGregorian(*first);
  if (second) ToGregorian(*second);
  // A calendar holds no day after 9999 (a French or Hebrew date late in its years).
  if (first->year > 9999 || (second && second->year > 9999)) {
    result.qualifier = DateQualifier::Unreadable;
    result.faults |= kBeyondCalendars;
    return result;
  }
  if (second) {
    // A span gives its day only where both ends share it ("BET 12 MAR 1950 AND 12 MAR 1951").
    if (first->day != second->day || first->month != second->month) first->day = first->month = 0;
  }
  result.qualifier = qualifier;
  result.day = first->day;
  result.month = first->month;
  result.year = first->year;
  result.secondYear = first->secondYear;
  result.beforeCommonEra = first->beforeCommonEra;
  result.calendar = first->calendar;
  return result;
}

}  // namespace qm::gedcom
