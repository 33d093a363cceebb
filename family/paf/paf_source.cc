// A PAF 2.x database's facts, read record by record, its entries in UTF-8.
#include "family/paf/paf_source.h"

#include <string>

#include "family/utf8_names.h"
#include "host/common/words.h"
#include "lists/listed_entry.h"
#include "lists/selection.h"
#include "paf/names.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "platform/code_page_437.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// RIN r is position r - 1. A spouse RIN outside 1 to 32,767 is read as the program reads it:
// the position wraps, and its RIN comes back whole.
int32_t RinOf(size_t position) { return static_cast<int32_t>(static_cast<int64_t>(position) + 1); }
size_t PositionOf(int32_t rin) { return static_cast<size_t>(int64_t{rin} - 1); }

CountedDate CountedDateOf(const PafDate& date) {
  DateParts parts;
  DecodeDateNumbers(date, parts);
  return {parts.day, parts.month, parts.year, SecondYear(date),
          parts.year != 0 && parts.modifier == 2};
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

class PafFacts final : public FamilyFacts {
 public:
  PafFacts(DosFiles& files, std::string_view databasePath)
      : files_(&files),
        path_(databasePath),
        individualCount_(ReadRecordCount(files, databasePath, "INDIV2.DAT")),
        marriageCount_(ReadRecordCount(files, databasePath, "MARR2.DAT")) {}

  FactsFormat format() const override { return FactsFormat::kPaf; }
  size_t PersonCount() const override { return Walked(individualCount_); }
  size_t CoupleCount() const override { return Walked(marriageCount_); }

  PersonFacts Person(size_t position) const override {
    const IndividualRecord individual = ReadIndividual(*files_, path_, RinOf(position));
    PersonFacts person;
    person.mark = individual.mark;
    person.birth = CountedDateOf(individual.birthDate);
    person.deathRecorded = !IsEmptyDate(individual.deathDate);
    person.death = CountedDateOf(individual.deathDate);
    return person;
  }

  CoupleFacts Couple(size_t position) const override {
    const MarriageRecord marriage = ReadMarriage(*files_, path_, RinOf(position));
    CoupleFacts couple;
    couple.mark = marriage.mark;
    couple.marriage = CountedDateOf(marriage.marriageDate);
    const int16_t rins[] = {marriage.firstSpouseRin, marriage.secondSpouseRin};
    for (size_t i = 0; i < 2; ++i) {
      // RIN 0 is no one recorded; record 0 is not read for it.
      if (rins[i] != 0) couple.spouses[i] = PositionOf(rins[i]);
    }
    return couple;
  }

  FamilyEntry Entry(ListKind kind, size_t position) const override {
    FamilyEntry entry;
    entry.record = RinOf(position);
    const PafDate stored = ReadListedEntry(*files_, path_, kind, entry.record,
                                           [&](int16_t rin, const IndividualRecord* individual) {
                                             entry.people.push_back(MemberOf(rin, individual));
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

  void CheckEntry(ListKind kind, size_t position) const override {
    ReadListedEntry(*files_, path_, kind, RinOf(position), [](int16_t, const IndividualRecord*) {});
  }

  int32_t RecordNumber(ListKind, size_t position) const override { return RinOf(position); }

 private:
  // The records a list walks: no more than the program's lists hold.
  static size_t Walked(int32_t count) {
    if (count > kMaxListRecords || count < 0) throw RunError("Subscript out of range");
    return static_cast<size_t>(count);
  }

  // individual: the record of RIN rin, read already; none for a spouse not recorded.
  FamilyMember MemberOf(int16_t rin, const IndividualRecord* individual) const {
    if (individual == nullptr) {
      FamilyMember unknown;
      unknown.name = Tr("Unknown");
      return unknown;
    }
    Utf8Name name = Utf8NameOf(ReadNameParts(*files_, path_, *individual));
    FamilyMember member;
    member.rin = rin;
    member.deathRecorded = !IsEmptyDate(individual->deathDate);
    const CountedDate death = CountedDateOf(individual->deathDate);
    if (death.year != 0) member.deathDate = death;
    member.givenNames = std::move(name.givenNames);
    member.surname = std::move(name.surname);
    member.name = std::move(name.name);
    return member;
  }

  DosFiles* files_;
  std::string path_;
  int32_t individualCount_;
  int32_t marriageCount_;
};

}  // namespace

std::shared_ptr<const FamilyFacts> MakePafFacts(DosFiles& files, std::string_view databasePath) {
  return std::make_shared<PafFacts>(files, databasePath);
}

}  // namespace qm
