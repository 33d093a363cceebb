// A GEDCOM file's facts from the tree read once, each entry made from the tree when it is read.
#include "family/gedcom/gedcom_source.h"

#include <unicase.h>

#include <algorithm>
#include <cstdlib>

#include "host/common/words.h"
#include "paf/packed_dates.h"

namespace qm {

namespace {

using gedcom::GedcomDate;
using GedcomQualifier = gedcom::DateQualifier;

// The word the lists give a GEDCOM date's year; a span gives its first year, so "after" it.
DateQualifier QualifierOf(const GedcomDate& date) {
  switch (date.qualifier) {
    case GedcomQualifier::About:
    case GedcomQualifier::Calculated:
    case GedcomQualifier::Estimated:
      return DateQualifier::kAbout;
    case GedcomQualifier::Before:
    case GedcomQualifier::Until:
      return DateQualifier::kBefore;
    case GedcomQualifier::After:
    case GedcomQualifier::Between:
    case GedcomQualifier::Range:
      return DateQualifier::kAfter;
    default:
      return DateQualifier::kExact;
  }
}

// The year as the lists know it: none before the common era.
int ListedYear(const GedcomDate& date) { return date.beforeCommonEra ? 0 : date.year; }

CountedDate CountedDateOf(const GedcomDate& date) {
  const int year = ListedYear(date);
  return {date.day, date.month, year, year != 0 ? date.secondYear : 0, date.plainExactYear()};
}

// The date as the lists show a PAF date ("ABT  10 Feb 1851/ 1852"): its numbers packed as a PAF
// date (paf/packed_dates.h) and shown as the program shows one, so that both read alike. A year
// beyond PAF's 4095 is shown as written.
std::string ShownDate(const GedcomDate& date) {
  const int year = ListedYear(date);
  if (year > 4095) return " " + std::string(date.text);
  int modifier = 2;
  switch (QualifierOf(date)) {
    case DateQualifier::kBefore:
      modifier = 0;
      break;
    case DateQualifier::kAbout:
      modifier = 1;
      break;
    case DateQualifier::kAfter:
      modifier = 3;
      break;
    case DateQualifier::kExact:
      break;
  }
  const int second = date.secondYear - year;
  const PafDate packed = {
      static_cast<uint8_t>(year / 16), static_cast<uint8_t>(year % 16 * 16 + date.month / 2),
      static_cast<uint8_t>(date.month % 2 * 128 + date.day * 4 + modifier),
      static_cast<uint8_t>(year != 0 && second > 0 && second <= 255 ? second : 0)};
  DateParts parts;
  DecodePafDate(packed, parts);
  return parts.text;
}

// A surname in capitals, accented letters and other scripts too (MÜLLER, ŁUKASIEWICZ, ЕГОРОВ); ß
// stays, as in a PAF database's names.
std::string Capitals(std::string_view name) {
  // Most names are ASCII, whose capitals need no case tables.
  if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string out(name);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find("\xC3\x9F", start);
    if (end == std::string_view::npos) end = name.size();
    size_t length = 0;
    uint8_t* upper = u8_toupper(reinterpret_cast<const uint8_t*>(name.data() + start), end - start,
                                nullptr, nullptr, nullptr, &length);
    if (upper != nullptr) {
      out.append(reinterpret_cast<const char*>(upper), length);
      std::free(upper);
    } else {
      out.append(name.substr(start, end - start));
    }
    if (end == name.size()) break;
    out += "\xC3\x9F";
    start = end + 2;
  }
  return out;
}

Sex SexOf(gedcom::Sex sex) {
  switch (sex) {
    case gedcom::Sex::kMale:
      return Sex::kMale;
    case gedcom::Sex::kFemale:
      return Sex::kFemale;
    default:
      return Sex::kUnknown;
  }
}

class GedcomFacts final : public FamilyFacts {
 public:
  explicit GedcomFacts(std::shared_ptr<const GedcomDatabase> database)
      : database_(std::move(database)) {}

  FactsFormat format() const override { return FactsFormat::kGedcom; }
  size_t PersonCount() const override { return tree().peopleCount(); }
  size_t CoupleCount() const override { return tree().familyCount(); }

  PersonFacts Person(size_t position) const override {
    const gedcom::GedcomPerson person = tree().person(position);
    PersonFacts facts;
    facts.birth = CountedDateOf(person.birth);
    facts.deathRecorded = person.dead;
    facts.death = CountedDateOf(person.death);
    facts.sex = SexOf(person.sex);
    return facts;
  }

  CoupleFacts Couple(size_t position) const override {
    const gedcom::GedcomFamily family = tree().family(position);
    CoupleFacts couple;
    couple.marriage = CountedDateOf(family.marriage);
    couple.spouses = {family.husband, family.wife};
    couple.separation = SeparationOf(family);
    couple.separationDate = CountedDateOf(family.separation);
    return couple;
  }

  FamilyEntry Entry(ListKind kind, size_t position) const override {
    FamilyEntry entry;
    GedcomDate date;
    std::string_view xref;
    if (ListsMarriages(kind)) {
      const gedcom::GedcomFamily family = tree().family(position);
      entry.record = RecordNumberOf(family.xref, position);
      if (!database_->sharedFamilyUids.contains(position)) entry.uid = CalendarUidOf(family.uid);
      date = family.marriage;
      xref = family.xref;
      entry.people.push_back(MemberOf(family.husband));
      entry.people.push_back(MemberOf(family.wife));
      entry.separation = SeparationOf(family);
      entry.separationDate = CountedDateOf(family.separation);
    } else {
      const gedcom::GedcomPerson person = tree().person(position);
      entry.record = RecordNumberOf(person.xref, position);
      if (!database_->sharedPersonUids.contains(position)) entry.uid = CalendarUidOf(person.uid);
      date = kind == kAllDeaths ? person.death : person.birth;
      xref = person.xref;
      entry.people.push_back(MemberOf(person, position));
    }
    // An xref may hold any byte but "@": none of the file's control characters reaches a
    // terminal through it.
    entry.recordId = gedcom::EscapedForTerminal(xref);
    // What a calendar event's identity hangs on: the record's xref and the date as written.
    entry.storedDate.reserve(xref.size() + 1 + date.text.size());
    entry.storedDate.append(xref).append(1, '\n').append(date.text);
    entry.dateText = ShownDate(date);
    entry.day = date.day;
    entry.month = date.month;
    entry.year = ListedYear(date);
    entry.secondYear = entry.year != 0 ? date.secondYear : 0;
    entry.qualifier = QualifierOf(date);
    return entry;
  }

  void CheckEntry(ListKind, size_t) const override {}

  int32_t RecordNumber(ListKind kind, size_t position) const override {
    return ListsMarriages(kind) ? database_->FamilyNumber(position)
                                : database_->PersonNumber(position);
  }

  // The writers read the entries one after the other: the records a few entries on are asked
  // for now, the record first and its texts once it has come.
  void Prefetch(ListKind kind, size_t position, bool texts) const override {
    if (ListsMarriages(kind)) {
      tree().PrefetchFamily(position, texts);
    } else {
      tree().PrefetchPerson(position, texts);
    }
  }

  // Everything is read from the tree, which nothing changes once it is read.
  bool ConcurrentReads() const override { return true; }

 private:
  const gedcom::GedcomTree& tree() const { return database_->read.tree; }

  static Separation SeparationOf(const gedcom::GedcomFamily& family) {
    if (!family.divorced) return Separation::kNone;
    return family.annulled ? Separation::kAnnulment : Separation::kDivorce;
  }

  FamilyMember MemberOf(std::optional<size_t> index) const {
    if (!index) {
      FamilyMember unknown;
      unknown.name = Tr("Unknown");
      return unknown;
    }
    return MemberOf(tree().person(*index), *index);
  }

  FamilyMember MemberOf(const gedcom::GedcomPerson& person, size_t index) const {
    FamilyMember member;
    member.rin = RecordNumberOf(person.xref, index);
    member.recordId = gedcom::EscapedForTerminal(person.xref);
    member.givenNames = std::string(person.givenNames);
    member.surname = Capitals(person.surname);
    member.name.reserve(member.givenNames.size() + member.surname.size() +
                        person.nameSuffix.size() + 2);
    member.name = member.givenNames;
    if (!member.name.empty() && !member.surname.empty()) member.name += ' ';
    member.name += member.surname;
    if (!person.nameSuffix.empty()) {
      if (!member.name.empty()) member.name += ' ';
      member.name += person.nameSuffix;
    }
    member.sex = SexOf(person.sex);
    member.deathRecorded = person.dead;
    // A death without a year gives the rule nothing to count by.
    if (ListedYear(person.death) != 0) member.deathDate = CountedDateOf(person.death);
    return member;
  }

  std::shared_ptr<const GedcomDatabase> database_;
};

}  // namespace

std::shared_ptr<const FamilyFacts> MakeGedcomFacts(std::shared_ptr<const GedcomDatabase> database) {
  return std::make_shared<GedcomFacts>(std::move(database));
}

}  // namespace qm
