// The CSV and text forms of a list.
#include "commands/table_formats.h"

#include <cstdio>
#include <string>

#include "commands/entry_texts.h"

namespace qm {

namespace {

constexpr size_t kEntryColumn = 20;

void AppendCsvField(std::string& row, std::string_view field) {
  if (!row.empty()) row.push_back(',');
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row.append(field);
    return;
  }
  row.push_back('"');
  for (char c : field) {
    if (c == '"') row.push_back('"');
    row.push_back(c);
  }
  row.push_back('"');
}

void AppendRecordField(std::string& text, int32_t record) {
  char field[16];
  const int length = std::snprintf(field, sizeof field, "%5d ", static_cast<int>(record));
  text.append(field, static_cast<size_t>(length));
}

}  // namespace

void WriteCsv(const FamilyList& list, std::ostream& out) {
  const FamilyListInfo& info = InfoOf(list.kind());
  switch (info.occasion) {
    case Occasion::kBirthday: out << "list,month,day,year,date,RIN,name,age\r\n"; break;
    case Occasion::kWedding: out << "list,month,day,year,date,MRIN,names,years\r\n"; break;
    case Occasion::kDeath: out << "list,month,day,year,date,RIN,name,years\r\n"; break;
  }
  std::string row;
  for (size_t index = 0; index < list.size(); ++index) {
    const FamilyEntry entry = list.Entry(index);
    row.clear();
    AppendCsvField(row, info.name);
    AppendCsvField(row, std::to_string(entry.month));
    AppendCsvField(row, std::to_string(entry.day));
    AppendCsvField(row, entry.year != 0 ? std::to_string(entry.year) : "");
    AppendCsvField(row, ShownDate(entry));
    AppendCsvField(row, std::to_string(entry.record));
    AppendCsvField(row, EntryNames(entry));
    const int years = list.currentYear() - entry.year;
    AppendCsvField(row, entry.year != 0 && years >= 0 ? std::to_string(years) : "");
    row.append("\r\n");
    out << row;
  }
}

void WriteText(const FamilyList& list, std::ostream& out) {
  const bool marriages = InfoOf(list.kind()).occasion == Occasion::kWedding;
  out << (marriages ? "  Date              MRIN   Name\n" : "  Date               RIN   Name\n");
  std::string line;
  for (size_t index = 0; index < list.size(); ++index) {
    const FamilyEntry entry = list.Entry(index);
    // The date text is ASCII, one column a byte.
    line.assign(entry.dateText);
    if (entry.dateText.size() < kEntryColumn) {
      line.append(kEntryColumn - 1 - entry.dateText.size(), ' ');
    } else {
      line.push_back('\n');
      line.append(kEntryColumn - 1, ' ');
    }
    AppendRecordField(line, entry.record);
    if (!marriages) {
      line.append(entry.people[0].name);
    } else {
      for (size_t i = 0; i < entry.people.size(); ++i) {
        const FamilyMember& spouse = entry.people[i];
        if (i > 0) line.append(" and ");
        line.append(spouse.name);
        if (spouse.rin != 0) line.append(" (" + std::to_string(spouse.rin) + ")");
      }
    }
    line.push_back('\n');
    out << line;
  }
}

}  // namespace qm
