// Collecting a command's list through the list core, and reading its entries in UTF-8.
#include "commands/family_list.h"

#include "commands/words.h"

#include "commands/utf8_names.h"
#include "lists/selection.h"
#include "paf/names.h"
#include "paf/record_files.h"
#include "platform/code_page_437.h"

namespace qm {

namespace {

// individual: the record of RIN rin, read already.
FamilyMember MemberOf(DosFiles& files, std::string_view databasePath, int16_t rin,
                      const IndividualRecord& individual) {
  Utf8Name name = Utf8NameOf(ReadNameParts(files, databasePath, individual));
  FamilyMember member;
  member.rin = rin;
  member.deathRecorded = !IsEmptyDate(individual.deathDate);
  member.givenNames = std::move(name.givenNames);
  member.surname = std::move(name.surname);
  member.name = std::move(name.name);
  return member;
}

FamilyMember ReadMember(DosFiles& files, std::string_view databasePath, int16_t rin) {
  if (rin == 0) {
    FamilyMember unknown;
    unknown.name = Tr("Unknown");
    return unknown;
  }
  return MemberOf(files, databasePath, rin, ReadIndividual(files, databasePath, int32_t{rin}));
}

}  // namespace

// The settings have to be complete before CollectEntries gets them, and SortEntries then fixes the
// order in which the index of Entry(), CheckEntry() and NextOccurrence() counts. Only the address
// of files is kept, so files must outlive the list.
FamilyList::FamilyList(DosFiles& files, std::string_view databasePath, FamilyListKind kind,
                       int16_t currentYear)
    : files_(&files), kind_(kind) {
  settings_.databasePath = std::string(databasePath);
  settings_.currentYear = currentYear;
  settings_.individualCount = ReadRecordCount(files, databasePath, "INDIV2.DAT");
  settings_.marriageCount = ReadRecordCount(files, databasePath, "MARR2.DAT");
  settings_.listKind = InfoOf(kind).listKind;
  CollectEntries(files, settings_, entries_, nullptr);
  SortEntries(entries_);
}

FamilyEntry FamilyList::Entry(size_t index) const {
  DosFiles& files = *files_;
  const std::string& path = settings_.databasePath;
  FamilyEntry entry;
  entry.record = entries_.records()[index];
  if (occasion() == Occasion::kWedding) {
    const MarriageRecord marriage = ReadMarriage(files, path, entry.record);
    entry.storedDate = marriage.marriageDate;
    entry.people.push_back(ReadMember(files, path, marriage.firstSpouseRin));
    entry.people.push_back(ReadMember(files, path, marriage.secondSpouseRin));
  } else {
    const IndividualRecord individual = ReadIndividual(files, path, entry.record);
    entry.storedDate =
        occasion() == Occasion::kBirthday ? individual.birthDate : individual.deathDate;
    entry.people.push_back(MemberOf(files, path, static_cast<int16_t>(entry.record), individual));
  }
  DateParts parts;
  DecodePafDate(entry.storedDate, parts);
  entry.dateText = Cp437ToUtf8(parts.text);
  entry.day = parts.day;
  entry.month = parts.month;
  entry.year = parts.year;
  entry.secondYear = SecondYearOf(entry.storedDate, parts);
  entry.modifier = parts.modifier;
  return entry;
}

void FamilyList::CheckEntry(size_t index) const {
  DosFiles& files = *files_;
  const std::string& path = settings_.databasePath;
  const int32_t record = entries_.records()[index];
  if (occasion() != Occasion::kWedding) {
    ReadIndividual(files, path, record);
    return;
  }
  const MarriageRecord marriage = ReadMarriage(files, path, record);
  for (int16_t rin : {marriage.firstSpouseRin, marriage.secondSpouseRin}) {
    // ReadMember reads nothing for RIN 0 either, so the check makes the same record reads as
    // Entry().
    if (rin != 0) ReadIndividual(files, path, int32_t{rin});
  }
}

void FamilyList::CheckEntries() const {
  for (size_t index = 0; index < size(); ++index) CheckEntry(index);
}

Occurrence FamilyList::NextOccurrence(size_t index, CalendarDate from) const {
  // The qm:: is needed, as the plain name would find this method and not the function that takes a
  // calendar key. That function picks the day, and OccurrenceOn makes the occurrence for it.
  return OccurrenceOn(*files_, settings_, entries_, index,
                      qm::NextOccurrence(entries_.keys()[index], from));
}

}  // namespace qm
