// Collecting a command's list through the list core, and reading its entries in UTF-8.
#include "family/family_list.h"

#include "family/utf8_names.h"
#include "lists/listed_entry.h"
#include "lists/selection.h"
#include "paf/names.h"
#include "paf/record_files.h"
#include "platform/code_page_437.h"

namespace qm {

namespace {

// individual: the record of RIN rin, read already; none for a spouse not recorded.
FamilyMember MemberOf(DosFiles& files, std::string_view databasePath, int16_t rin,
                      const IndividualRecord* individual) {
  if (individual == nullptr) {
    FamilyMember unknown;
    unknown.name = "Unknown";
    return unknown;
  }
  Utf8Name name = Utf8NameOf(ReadNameParts(files, databasePath, *individual));
  FamilyMember member;
  member.rin = rin;
  member.deathRecorded = !IsEmptyDate(individual->deathDate);
  member.givenNames = std::move(name.givenNames);
  member.surname = std::move(name.surname);
  member.name = std::move(name.name);
  return member;
}

}  // namespace

FamilyList::FamilyList(DosFiles& files, std::string_view databasePath, ListKind kind,
                       int16_t currentYear)
    : files_(&files), kind_(kind) {
  settings_.databasePath = std::string(databasePath);
  settings_.currentYear = currentYear;
  settings_.individualCount = ReadRecordCount(files, databasePath, "INDIV2.DAT");
  settings_.marriageCount = ReadRecordCount(files, databasePath, "MARR2.DAT");
  settings_.listKind = kind;
  CollectEntries(files, settings_, entries_, nullptr);
  SortEntries(entries_);
}

FamilyEntry FamilyList::Entry(size_t index) const {
  DosFiles& files = *files_;
  const std::string& path = settings_.databasePath;
  FamilyEntry entry;
  entry.record = entries_.records()[index];
  entry.storedDate = ReadListedEntry(
      files, path, kind_, entry.record, [&](int16_t rin, const IndividualRecord* individual) {
        entry.people.push_back(MemberOf(files, path, rin, individual));
      });
  DateParts parts;
  DecodePafDate(entry.storedDate, parts);
  entry.dateText = Cp437ToUtf8(parts.text);
  entry.day = parts.day;
  entry.month = parts.month;
  entry.year = parts.year;
  entry.secondYear = SecondYear(entry.storedDate);
  entry.modifier = parts.modifier;
  return entry;
}

void FamilyList::CheckEntry(size_t index) const {
  DosFiles& files = *files_;
  const std::string& path = settings_.databasePath;
  ReadListedEntry(files, path, kind_, entries_.records()[index],
                  [](int16_t, const IndividualRecord*) {});
}

void FamilyList::CheckEntries() const {
  for (size_t index = 0; index < size(); ++index) CheckEntry(index);
}

Occurrence FamilyList::NextOccurrence(size_t index, CalendarDate from) const {
  return OccurrenceOn(*files_, settings_, entries_, index,
                      qm::NextOccurrence(entries_.keys()[index], from));
}

}  // namespace qm
