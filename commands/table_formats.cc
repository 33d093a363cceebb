// The CSV and text forms of a list.
#include "commands/table_formats.h"

#include <algorithm>
#include <string>

#include "commands/decimal_digits.h"
#include "family/entry_texts.h"
#include "family/merged_lists.h"
#include "lists/list_line.h"

namespace qm {

namespace {

// What a spreadsheet would read as the start of a formula.
bool BeginsLikeFormula(std::string_view field) {
  return !field.empty() &&
         std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

// Appends field to the row that begins at start in row.
void AppendCsvField(std::string& row, size_t start, std::string_view field) {
  if (row.size() > start) row.push_back(',');
  const std::string_view guard = BeginsLikeFormula(field) ? "'" : "";
  // A plain loop: find_first_of calls memchr once for each byte of the field.
  const bool plain = std::none_of(field.begin(), field.end(), [](char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
  });
  if (plain) {
    row.append(guard).append(field);
    return;
  }
  row.push_back('"');
  row.append(guard);
  for (char c : field) {
    if (c == '"') row.push_back('"');
    row.push_back(c);
  }
  row.push_back('"');
}

// The year column: the year, and a double-dated year's later one after a "/", by its last two
// digits where it is of the same century ("1950/51", "1799/1800"). The entry keeps the two
// numbers and not how a GEDCOM file wrote them, so a PAF database and a GEDCOM file read alike.
std::string YearField(const FamilyEntry& entry) {
  if (entry.year == 0) return "";
  std::string field(Decimal(entry.year).digits());
  if (entry.secondYear <= entry.year) return field;
  field.push_back('/');
  if (entry.secondYear / 100 == entry.year / 100) {
    field.push_back(static_cast<char>('0' + entry.secondYear % 100 / 10));
    field.push_back(static_cast<char>('0' + entry.secondYear % 10));
  } else {
    field.append(Decimal(entry.secondYear).digits());
  }
  return field;
}

}  // namespace

void WriteCsv(const std::vector<const FamilyList*>& lists, CalendarDate from, bool byteOrderMark,
              std::ostream& out, const std::optional<BatchPlan>& batches, bool relationColumn) {
  if (byteOrderMark) out << "\xEF\xBB\xBF";
  const Occasion occasion = lists.front()->occasion();
  const bool oneOccasion = std::all_of(lists.begin(), lists.end(), [&](const FamilyList* list) {
    return list->occasion() == occasion;
  });
  const char* const ending = relationColumn ? ",relation\r\n" : "\r\n";
  if (!oneOccasion) {
    out << "list,month,day,year,date,record,names,years" << ending;
  } else {
    switch (occasion) {
      case Occasion::kBirthday:
        out << "list,month,day,year,date,RIN,name,age" << ending;
        break;
      case Occasion::kWedding:
        out << "list,month,day,year,date,MRIN,names,years" << ending;
        break;
      case Occasion::kDeath:
        out << "list,month,day,year,date,RIN,name,years" << ending;
        break;
    }
  }
  WriteEntriesInDateOrder(
      lists,
      [&](size_t which, size_t index, std::string& row) {
        const FamilyList& list = *lists[which];
        const FamilyEntry entry = list.Entry(index);
        const int counted = list.NextOccurrence(index, from).countedYears;
        const size_t start = row.size();
        AppendCsvField(row, start, InfoOf(list.kind()).name);
        AppendCsvField(row, start, Decimal(entry.month).digits());
        AppendCsvField(row, start, Decimal(entry.day).digits());
        AppendCsvField(row, start, YearField(entry));
        AppendCsvField(row, start, ShownDate(entry));
        AppendCsvField(row, start,
                       entry.recordId.empty() ? Decimal(entry.record).digits() : entry.recordId);
        AppendCsvField(row, start,
                       IsDeadBirthday(list.occasion(), entry)
                           ? kDeadBirthdayMark + EntryNames(entry)
                           : EntryNames(entry));
        AppendCsvField(row, start, counted > 0 ? Decimal(counted).digits() : "");
        if (relationColumn) AppendCsvField(row, start, entry.relation);
        row.append("\r\n");
      },
      out, batches);
}

void WriteText(const std::vector<const FamilyList*>& lists, std::ostream& out) {
  for (size_t which = 0; which < lists.size(); ++which) {
    if (which > 0) out << '\n';
    WriteText(*lists[which], out);
  }
}

void WriteText(const FamilyList& list, std::ostream& out) {
  const bool marriages = list.occasion() == Occasion::kWedding;
  out << (marriages ? kAnniversaryHeading : kBirthdayHeading) << '\n';
  // The same path as the other forms: the lines made in batches, on threads where the list's
  // source reads concurrently.
  WriteEntriesInDateOrder(
      {&list},
      [&](size_t, size_t index, std::string& lines) {
        const FamilyEntry entry = list.Entry(index);
        std::string text;
        if (marriages) {
          const FamilyMember& first = entry.people[0];
          const FamilyMember& second = entry.people[1];
          if (entry.recordId.empty()) {
            AppendCoupleText(text, entry.record, {first.rin, first.name},
                             {second.rin, second.name});
          } else {
            AppendCoupleText(text, entry.recordId, {first.rin != 0, first.name, RecordName(first)},
                             {second.rin != 0, second.name, RecordName(second)});
          }
        } else {
          const std::string name = IsDeadBirthday(list.occasion(), entry)
                                       ? kDeadBirthdayMark + entry.people[0].name
                                       : entry.people[0].name;
          if (entry.recordId.empty()) {
            AppendPersonText(text, entry.record, name);
          } else {
            AppendPersonText(text, entry.recordId, name);
          }
        }
        // The date text is ASCII, one column a byte.
        std::string line;
        ComposeListLine(line, entry.dateText, text, "\n");
        lines += line;
      },
      out);
}

}  // namespace qm
