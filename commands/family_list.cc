// Collecting a command's list: the program's selection and order for the four lists of its
// menu, the same rules for the death anniversaries, and each entry's date and names read again
// and turned into UTF-8 when it is asked for, as the report reads them for its lines.
#include "commands/family_list.h"

#include <array>
#include <cstddef>
#include <utility>

#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "lists/selection.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "platform/code_page_437.h"
#include "platform/run_error.h"

namespace qm {

namespace {

constexpr std::array<FamilyListInfo, 5> kLists = {{
    {FamilyListKind::kBirthdays, "birthdays", "All birthdays", Occasion::kBirthday},
    {FamilyListKind::kLivingBirthdays, "living-birthdays", "Birthdays of the living",
     Occasion::kBirthday},
    {FamilyListKind::kAnniversaries, "anniversaries", "All wedding anniversaries",
     Occasion::kWedding},
    {FamilyListKind::kCurrentAnniversaries, "current-anniversaries",
     "Current wedding anniversaries", Occasion::kWedding},
    {FamilyListKind::kDeaths, "deaths", "Death anniversaries", Occasion::kDeath},
}};

// --- The program's selection. -------------------------------------------------------------
// The list code reads ListSettings and fills ListEntries; these two functions are the only
// place here that builds them.

// The keys and record numbers of a list, in list order.
struct KeyedRecords {
  std::vector<int32_t> keys;
  std::vector<int32_t> records;
};

// The entries at 1..entryCount.
KeyedRecords Listed(const ListEntries& entries) {
  const auto first = static_cast<ptrdiff_t>(1);
  const auto end = first + entries.entryCount;
  return {{entries.entryKeys.begin() + first, entries.entryKeys.begin() + end},
          {entries.entryRecords.begin() + first, entries.entryRecords.begin() + end}};
}

// One of the program's four lists, in its order.
KeyedRecords ProgramList(Machine& machine, std::string_view databasePath, int16_t listKind,
                         int16_t currentYear) {
  ListSettings settings;
  settings.databasePath = std::string(databasePath);
  settings.currentYear = currentYear;
  settings.individualCount = ReadRecordCount(machine, databasePath, "INDIV2.DAT");
  settings.marriageCount = ReadRecordCount(machine, databasePath, "MARR2.DAT");
  settings.listKind = listKind;
  ListEntries entries;
  CollectEntries(machine, settings, entries);
  SortEntries(entries);
  return Listed(entries);
}

// Entries collected elsewhere with their calendar keys, put in the order the program's sort
// gives (equal keys included).
KeyedRecords SortedByKey(const std::vector<int32_t>& keys, const std::vector<int32_t>& records) {
  ListEntries entries;
  entries.entryKeys.assign(1, 0);
  entries.entryRecords.assign(1, 0);
  entries.entryKeys.insert(entries.entryKeys.end(), keys.begin(), keys.end());
  entries.entryRecords.insert(entries.entryRecords.end(), records.begin(), records.end());
  entries.entryCount = static_cast<int32_t>(keys.size());
  SortEntries(entries);
  return Listed(entries);
}
// -------------------------------------------------------------------------------------------

int32_t CalendarKey(const DateParts& parts) {
  return int32_t{parts.month} * 1'000'000 + int32_t{parts.day} * 10'000 + int32_t{parts.year};
}

// The death anniversaries: RIN 1 up to the count, an individual marked "D" (not "d") left out
// as from the birthday lists, the death date kept when it gives a day and a month.
KeyedRecords DeathList(Machine& machine, std::string_view databasePath) {
  const int32_t count = ReadRecordCount(machine, databasePath, "INDIV2.DAT");
  if (count > kMaxListRecords || count < 0) throw RunError("Subscript out of range");
  std::vector<int32_t> keys;
  std::vector<int32_t> records;
  DateParts parts;
  for (int32_t rin = 1; rin <= count; ++rin) {
    const IndividualRecord individual = ReadIndividual(machine, databasePath, rin);
    if (individual.mark == 'D' || IsEmptyDate(individual.deathDate)) continue;
    DecodePafDate(individual.deathDate, parts);
    if (parts.day == 0 || parts.month == 0) continue;
    keys.push_back(CalendarKey(parts));
    records.push_back(rin);
  }
  return SortedByKey(keys, records);
}

int16_t ProgramListKind(FamilyListKind kind) {
  switch (kind) {
    case FamilyListKind::kBirthdays: return kAllBirthdays;
    case FamilyListKind::kLivingBirthdays: return kLivingBirthdays;
    case FamilyListKind::kAnniversaries: return kAllMarriages;
    case FamilyListKind::kCurrentAnniversaries: return kLivingMarriages;
    case FamilyListKind::kDeaths: break;
  }
  return 0;
}

void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The display name as paf/names composes it (given names in front of the surname, each with one
// blank, the end of the whole trimmed), with the surname's accented letters in capitals too.
// individual: the record of RIN rin, read already.
FamilyMember MemberOf(Machine& machine, std::string_view databasePath, int16_t rin,
                      const IndividualRecord& individual) {
  FamilyMember member;
  member.rin = rin;
  member.deathRecorded = !IsEmptyDate(individual.deathDate);
  std::string surname = ReadNameText(machine, databasePath, individual.namePointers[0]);
  std::string prefix;  // each given name followed by one blank
  std::string given;
  for (int part = 3; part >= 1; --part) {
    std::string text = ReadNameText(machine, databasePath, individual.namePointers[part]);
    if (text.empty()) continue;
    prefix = text + ' ' + prefix;
    given = given.empty() ? text : text + ' ' + given;
  }
  std::string name = prefix + surname;
  TrimTrailingBlanks(name);
  TrimTrailingBlanks(given);
  TrimTrailingBlanks(surname);
  member.givenNames = Cp437ToUtf8(given);
  member.surname = CapitalsInUtf8(surname);
  member.name = name.size() > prefix.size()
                    ? Cp437ToUtf8(prefix) + CapitalsInUtf8(name.substr(prefix.size()))
                    : Cp437ToUtf8(name);
  return member;
}

FamilyMember ReadMember(Machine& machine, std::string_view databasePath, int16_t rin) {
  if (rin == 0) {
    FamilyMember unknown;
    unknown.name = "Unknown";
    return unknown;
  }
  return MemberOf(machine, databasePath, rin, ReadIndividual(machine, databasePath, int32_t{rin}));
}

FamilyEntry ReadEntry(Machine& machine, std::string_view databasePath, Occasion occasion,
                      int32_t record) {
  FamilyEntry entry;
  entry.record = record;
  PafDate date{};
  if (occasion == Occasion::kWedding) {
    const MarriageRecord marriage = ReadMarriage(machine, databasePath, record);
    date = marriage.marriageDate;
    entry.people.push_back(ReadMember(machine, databasePath, marriage.firstSpouseRin));
    entry.people.push_back(ReadMember(machine, databasePath, marriage.secondSpouseRin));
  } else {
    const IndividualRecord individual = ReadIndividual(machine, databasePath, record);
    date = occasion == Occasion::kBirthday ? individual.birthDate : individual.deathDate;
    entry.people.push_back(
        MemberOf(machine, databasePath, static_cast<int16_t>(record), individual));
  }
  DateParts parts;
  DecodePafDate(date, parts);
  entry.dateText = Cp437ToUtf8(parts.text);
  entry.day = parts.day;
  entry.month = parts.month;
  entry.year = parts.year;
  entry.modifier = parts.modifier;
  return entry;
}

}  // namespace

std::optional<FamilyListKind> FamilyListFromName(std::string_view name) {
  for (const FamilyListInfo& info : kLists) {
    if (info.name == name) return info.kind;
  }
  return std::nullopt;
}

const FamilyListInfo& InfoOf(FamilyListKind kind) {
  for (const FamilyListInfo& info : kLists) {
    if (info.kind == kind) return info;
  }
  return kLists[0];
}

std::string FamilyListNames() {
  std::string names;
  for (const FamilyListInfo& info : kLists) {
    if (!names.empty()) names += ", ";
    names += info.name;
  }
  return names;
}

FamilyList::FamilyList(Machine& machine, std::string_view databasePath, FamilyListKind kind,
                       int16_t currentYear)
    : machine_(&machine), databasePath_(databasePath), kind_(kind), currentYear_(currentYear) {
  KeyedRecords listed =
      kind == FamilyListKind::kDeaths
          ? DeathList(machine, databasePath)
          : ProgramList(machine, databasePath, ProgramListKind(kind), currentYear);
  keys_ = std::move(listed.keys);
  records_ = std::move(listed.records);
}

FamilyEntry FamilyList::Entry(size_t index) const {
  return ReadEntry(*machine_, databasePath_, InfoOf(kind_).occasion, records_[index]);
}

void FamilyList::CheckEntries() const {
  for (size_t index = 0; index < size(); ++index) Entry(index);
}

std::string CapitalsInUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char byte : cp437) {
    char32_t c = Cp437ToUnicode(static_cast<uint8_t>(byte));
    if (c >= U'a' && c <= U'z') {
      c -= 0x20;
    } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
      c -= 0x20;  // the accented small letters of Latin-1 and their capitals, 32 below
    } else if (c == 0xFF) {
      c = 0x178;  // y with diaeresis
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace qm
