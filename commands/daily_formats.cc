// The remind(1) and calendar(1) lines.
#include "commands/daily_formats.h"

#include <cstdio>

namespace qm {

namespace {

unsigned MonthOf(CalendarDate day) { return static_cast<unsigned>(day.month()); }
unsigned DayOf(CalendarDate day) { return static_cast<unsigned>(day.day()); }

}  // namespace

std::string RemindLine(CalendarDate day, const std::string& text) {
  char date[32];
  std::snprintf(date, sizeof date, "REM %04d-%02u-%02u MSG ", YearOf(day), MonthOf(day),
                DayOf(day));
  std::string line = date;
  for (const char c : text) {
    switch (c) {
      case '%':
        line += "%%";
        break;
      case '[':
        line += "[\"[\"]";
        break;
      case '\\':
        line += "[\"\\\\\"]";
        break;
      case '\n':
      case '\r':
        line += ' ';
        break;
      default:
        line += c;
    }
  }
  line += '\n';
  return line;
}

std::string CalendarLine(CalendarDate day, const std::string& text) {
  char date[16];
  std::snprintf(date, sizeof date, "%02u/%02u\t", MonthOf(day), DayOf(day));
  std::string line = date;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n' || c == '\r') {
      line += ' ';
    } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
      line += "/ ";
    } else {
      line += c;
    }
  }
  line += '\n';
  return line;
}

}  // namespace qm
