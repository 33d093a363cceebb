// Two of the export forms, both UTF-8:
//
// CSV (RFC 4180, lines ended CR LF, a field quoted when it holds a comma, a quote, CR or LF):
//   list,month,day,year,date,RIN,name,age          birthdays, living-birthdays
//   list,month,day,year,date,MRIN,names,years      anniversaries, current-anniversaries
//   list,month,day,year,date,RIN,name,years        deaths
// one row per entry in date order (month, day, year), the lists' rows merged where several are
// given, under the heading list,month,day,year,date,record,names,years where their occasions
// differ; each row holds the list's name, month and day as numbers, the year (empty
// when the date gives none; a double-dated one "1950/51", "1799/1800"), the date as the lists show
// it, the record number, the name or the two spouses' names joined by " and " (the birthday of one
// who has died marked "* Otto GONE", as the wall calendar marks it), and what the entry's next day
// on or after the day counted from counts (family/occurrences.h: the age, the years married or the
// years since the death; empty where that rule gives none). A field that begins with "=", "+", "-",
// "@", a tab or a carriage return gets a "'" in front, so that a spreadsheet takes it as text and
// not as a formula. With byteOrderMark the file begins with the UTF-8 byte order mark (EF BB BF),
// which some spreadsheet programs need to read it as UTF-8.
//
// Text: the report file's lines (lists/list_line.h), the column heading and one line per entry,
// in UTF-8 with LF line ends; several lists one after another, an empty line between. The
// birthday of one who has died is marked "* Otto GONE" there too.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "family/calendar_dates.h"
#include "family/family_list.h"
#include "family/merged_lists.h"

namespace qm {

// from: the day counted from. lists holds one list or more. batches: how the rows are made on
// several threads (family/merged_lists.h), where the lists allow it; none, as their size has it.
// relationColumn: a last column, relation, with who each entry is to the home person.
void WriteCsv(const std::vector<const FamilyList*>& lists, CalendarDate from, bool byteOrderMark,
              std::ostream& out, const std::optional<BatchPlan>& batches = {},
              bool relationColumn = false);
void WriteText(const std::vector<const FamilyList*>& lists, std::ostream& out);
void WriteText(const FamilyList& list, std::ostream& out);

}  // namespace qm
