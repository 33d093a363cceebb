// The lines of what is coming up in the formats of the tools people run each morning, so that
// they show the family's dates among their own:
//
//   remind(1)    REM 2026-12-25 MSG Anna MÜLLER turns 76
//                one dated reminder an entry; in the message "%" is written "%%", "[" and "\"
//                as the expressions ["["] and ["\\"], so that remind shows them as they are
//   calendar(1)  LANG=utf-8                      first, so that the text is read as UTF-8
//                12/25<TAB>Anna MÜLLER turns 76  month/day, a tab, the text; "/*", which would
//                                                begin a comment, is written "/ *"
// calendar(1)'s dates have no year: a line recurs every year, worded for this one, so such a
// file is written anew for the days to come (upcoming's --days), never kept.
#pragma once

#include <string>

#include "family/calendar_dates.h"

namespace qm {

// The line of an entry's text on day, ended by a line end.
std::string RemindLine(CalendarDate day, const std::string& text);
std::string CalendarLine(CalendarDate day, const std::string& text);

// What a calendar(1) file begins with, before its first line.
inline constexpr const char* kCalendarFileStart = "LANG=utf-8\n";

}  // namespace qm
