// A PAF 2.x database's list, collected through the list core, its entries read in UTF-8.
#include "family/paf/paf_source.h"

#include <string>

#include "family/utf8_names.h"
#include "host/common/words.h"
#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "lists/listed_entry.h"
#include "lists/selection.h"
#include "paf/names.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "platform/code_page_437.h"

namespace qm {

namespace {

// individual: the record of RIN rin, read already; none for a spouse not recorded.
FamilyMember MemberOf(DosFiles& files, std::string_view databasePath, int16_t rin,
                      const IndividualRecord* individual) {
  if (individual == nullptr) {
    FamilyMember unknown;
    unknown.name = Tr("Unknown");
    return unknown;
  }
  Utf8Name name = Utf8NameOf(ReadNameParts(files, databasePath, *individual));
  FamilyMember member;
  member.rin = rin;
  member.deathRecorded = !IsEmptyDate(individual->deathDate);
  DateParts death;
  DecodeDateNumbers(individual->deathDate, death);
  if (death.year != 0) {
    member.deathDate = {death.day, death.month, death.year, SecondYear(individual->deathDate),
                        death.modifier == 2};
  }
  member.givenNames = std::move(name.givenNames);
  member.surname = std::move(name.surname);
  member.name = std::move(name.name);
  return member;
}

// The packed date's modifier (paf/packed_dates.h): 0 before, 1 about, 2 none, 3 after; -1, a
// date without a year, has no word.
DateQualifier QualifierOf(int modifier) {
  switch (modifier) {
    case 0:
      return DateQualifier::kBefore;
    case 1:
      return DateQualifier::kAbout;
    case 3:
      return DateQualifier::kAfter;
    default:
      return DateQualifier::kExact;
  }
}

class PafOccurrences final : public OccurrenceCursor {
 public:
  PafOccurrences(DosFiles& files, const ListSettings& settings, const ListEntries& entries,
                 CalendarDate from, CalendarDate to)
      : walk_(files, settings, entries, from, to) {}
  bool Next(Occurrence& occurrence) override { return walk_.Next(occurrence); }

 private:
  OccurrenceWalk walk_;
};

class PafFamilySource final : public FamilySource {
 public:
  PafFamilySource(DosFiles& files, std::string_view databasePath, ListKind kind,
                  int16_t currentYear)
      : files_(&files) {
    settings_.databasePath = std::string(databasePath);
    settings_.currentYear = currentYear;
    settings_.individualCount = ReadRecordCount(files, databasePath, "INDIV2.DAT");
    settings_.marriageCount = ReadRecordCount(files, databasePath, "MARR2.DAT");
    settings_.listKind = kind;
    CollectEntries(files, settings_, entries_, nullptr);
    SortEntries(entries_);
  }

  size_t size() const override { return entries_.size(); }
  int32_t Key(size_t index) const override { return entries_.keys()[index]; }

  FamilyEntry Entry(size_t index) const override {
    DosFiles& files = *files_;
    const std::string& path = settings_.databasePath;
    FamilyEntry entry;
    entry.record = entries_.records()[index];
    const PafDate stored =
        ReadListedEntry(files, path, settings_.listKind, entry.record,
                        [&](int16_t rin, const IndividualRecord* individual) {
                          entry.people.push_back(MemberOf(files, path, rin, individual));
                        });
    entry.storedDate.assign(stored.begin(), stored.end());
    DateParts parts;
    DecodePafDate(stored, parts);
    entry.dateText = Cp437ToUtf8(parts.text);
    entry.day = parts.day;
    entry.month = parts.month;
    entry.year = parts.year;
    entry.secondYear = SecondYear(stored);
    entry.qualifier = QualifierOf(parts.modifier);
    return entry;
  }

  void CheckEntry(size_t index) const override {
    ReadListedEntry(*files_, settings_.databasePath, settings_.listKind, entries_.records()[index],
                    [](int16_t, const IndividualRecord*) {});
  }

  std::unique_ptr<OccurrenceCursor> Occurrences(CalendarDate from, CalendarDate to) const override {
    return std::make_unique<PafOccurrences>(*files_, settings_, entries_, from, to);
  }

  Occurrence NextOccurrence(size_t index, CalendarDate from) const override {
    return OccurrenceOn(*files_, settings_, entries_, index,
                        qm::NextOccurrence(entries_.keys()[index], from));
  }

 private:
  DosFiles* files_;
  ListSettings settings_;
  ListEntries entries_;
};

}  // namespace

std::unique_ptr<FamilySource> MakePafFamilySource(DosFiles& files, std::string_view databasePath,
                                                  ListKind kind, int16_t currentYear) {
  return std::make_unique<PafFamilySource>(files, databasePath, kind, currentYear);
}

}  // namespace qm
