// Two of the export forms, both UTF-8:
//
// CSV (RFC 4180, lines ended CR LF, a field quoted when it holds a comma, a quote, CR or LF):
//   list,month,day,year,date,RIN,name,age          birthdays, living-birthdays
//   list,month,day,year,date,MRIN,names,years      anniversaries, current-anniversaries
//   list,month,day,year,date,RIN,name,years        deaths
// one row per entry in list order: the list's name, month and day as numbers, the year (empty
// when the date gives none), the date as the lists show it, the record number, the name or the
// two spouses' names joined by " and ", and the age or years reached this year (the year of
// the day counted from; empty without a year or for a later year).
//
// Text: the report file's lines, the column heading and one line per entry, in UTF-8 with LF
// line ends: the date from column 1, entryText from column 20 (on the next line when the date
// reaches it), entryText the record number right-aligned in five and a blank, then the name, or
// "NAME (RIN) and NAME (RIN)" with "Unknown" for a spouse not recorded.
#pragma once

#include <ostream>

#include "commands/family_list.h"

namespace qm {

void WriteCsv(const FamilyList& list, std::ostream& out);
void WriteText(const FamilyList& list, std::ostream& out);

}  // namespace qm
