// A GEDCOM file's lists from the tree read once: the entries chosen and ordered here, each entry
// made from the tree when it is read.
#include "family/gedcom/gedcom_source.h"

#include <unicase.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <future>
#include <numeric>
#include <system_error>

#include "family/list_rules.h"
#include "family/listed_source.h"
#include "host/common/ordered_batches.h"
#include "host/common/words.h"
#include "lists/selection.h"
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

using Chosen = std::pair<int32_t, uint32_t>;  // an entry's calendar key, its record's tree index

// The entries in calendar order, those of one key in the order they came: a counting sort, twice
// (the key's low 12 bits, then the next 12), stable and linear where std::stable_sort of a
// million entries spends most of the choice's time. A key of more bits (none a date gives)
// is sorted by std::stable_sort.
void SortByKey(std::vector<Chosen>& chosen) {
  constexpr int kDigitBits = 12;
  constexpr int32_t kDigits = 1 << kDigitBits;
  const bool fits = std::all_of(chosen.begin(), chosen.end(), [](const Chosen& entry) {
    return entry.first >= 0 && entry.first < kDigits * kDigits;
  });
  if (!fits) {
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Chosen& a, const Chosen& b) { return a.first < b.first; });
    return;
  }
  std::vector<Chosen> sorted(chosen.size());
  for (const int shift : {0, kDigitBits}) {
    auto digit = [shift](const Chosen& entry) {
      return static_cast<size_t>(entry.first >> shift) & (kDigits - 1);
    };
    std::vector<size_t> start(kDigits + 1, 0);
    for (const Chosen& entry : chosen) ++start[digit(entry) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (const Chosen& entry : chosen) sorted[start[digit(entry)]++] = entry;
    chosen.swap(sorted);
  }
}

class GedcomFamilySource final : public ListedSource {
 public:
  GedcomFamilySource(std::shared_ptr<const GedcomDatabase> database, ListKind kind,
                     int16_t currentYear, std::shared_ptr<const ChosenPeople> people)
      : database_(std::move(database)), kind_(kind), chosen_(std::move(people)) {
    const gedcom::GedcomTree& tree = database_->read.tree;
    const size_t count = ListsMarriages(kind) ? tree.familyCount() : tree.peopleCount();
    std::vector<Chosen> chosen = ChooseAll(count, currentYear);
    SortByKey(chosen);
    listed_.entryCount = static_cast<int32_t>(chosen.size());
    listed_.entryKeys.assign(chosen.size() + 1, 0);
    listed_.entryRecords.assign(chosen.size() + 1, 0);
    for (size_t i = 0; i < chosen.size(); ++i) {
      listed_.entryKeys[i + 1] = chosen[i].first;
      listed_.entryRecords[i + 1] = static_cast<int32_t>(chosen[i].second);
    }
  }

  FamilyEntry Entry(size_t index) const override {
    const size_t record = TreeIndex(index);
    const gedcom::GedcomTree& tree = database_->read.tree;
    Prefetch(index);
    FamilyEntry entry;
    GedcomDate date;
    std::string_view xref;
    if (ListsMarriages(kind_)) {
      const gedcom::GedcomFamily family = tree.family(record);
      entry.record = RecordNumberOf(family.xref, record);
      if (!database_->sharedFamilyUids.contains(record)) entry.uid = CalendarUidOf(family.uid);
      date = family.marriage;
      xref = family.xref;
      entry.people.push_back(MemberOf(family.husband));
      entry.people.push_back(MemberOf(family.wife));
      if (chosen_ != nullptr) entry.relation = chosen_->CoupleWords(family.husband, family.wife);
    } else {
      const gedcom::GedcomPerson person = tree.person(record);
      entry.record = RecordNumberOf(person.xref, record);
      if (!database_->sharedPersonUids.contains(record)) entry.uid = CalendarUidOf(person.uid);
      date = kind_ == kAllDeaths ? person.death : person.birth;
      xref = person.xref;
      entry.people.push_back(MemberOf(person, record));
      if (chosen_ != nullptr) entry.relation = chosen_->Words(record);
    }
    entry.recordId = xref;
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

  void CheckEntry(size_t) const override {}
  // Everything is read from the tree, which nothing changes once it is read.
  bool ConcurrentReads() const override { return true; }

 private:
  size_t TreeIndex(size_t index) const { return static_cast<size_t>(listed_.records()[index]); }

  // The writers read the entries one after the other: the records a few entries on are asked
  // for now, the record first and its texts once it has come.
  void Prefetch(size_t index) const {
    const gedcom::GedcomTree& tree = database_->read.tree;
    constexpr size_t kRecordAhead = 64, kTextsAhead = 24;
    const bool marriages = ListsMarriages(kind_);
    for (const auto& [ahead, texts] :
         {std::pair{kRecordAhead, false}, std::pair{kTextsAhead, true}}) {
      if (index + ahead >= listed_.size()) continue;
      const size_t record = TreeIndex(index + ahead);
      if (marriages) {
        tree.PrefetchFamily(record, texts);
      } else {
        tree.PrefetchPerson(record, texts);
      }
    }
  }
  int32_t RecordOf(size_t index) const override {
    const size_t record = TreeIndex(index);
    return ListsMarriages(kind_) ? database_->FamilyNumber(record)
                                 : database_->PersonNumber(record);
  }

  // The entries of the records from begin to end, in the file's order, into chosen from begin;
  // how many there are.
  size_t Choose(size_t begin, size_t end, int16_t currentYear, std::vector<Chosen>& chosen) const {
    size_t at = begin;
    for (size_t i = begin; i < end; ++i) {
      const GedcomDate date = ListedDateOf(i);
      if (date.day == 0 || date.month == 0 || !Kept(i) || !Admits(i, date, currentYear)) continue;
      DateParts parts;
      parts.day = static_cast<int16_t>(date.day);
      parts.month = static_cast<int16_t>(date.month);
      parts.year = static_cast<int16_t>(std::min(ListedYear(date), 4095));
      chosen[at++] = {CalendarKey(parts), static_cast<uint32_t>(i)};
    }
    return at - begin;
  }

  // The entries of all count records, in the file's order: in stretches, on as many threads as
  // the writers take (the tree is only read), each stretch's put after the one before.
  std::vector<Chosen> ChooseAll(size_t count, int16_t currentYear) const {
    const size_t stretches = WriterThreads(count, true);
    std::vector<Chosen> chosen(count);
    auto first = [&](size_t part) { return count * part / stretches; };
    auto stretch = [&](size_t part) {
      return Choose(first(part), first(part + 1), currentYear, chosen);
    };
    std::vector<std::future<size_t>> started;
    for (size_t part = 1; part < stretches; ++part) {
      try {
        started.push_back(std::async(std::launch::async, stretch, part));
      } catch (const std::system_error&) {
        break;  // fewer threads than asked for: the rest is chosen here
      }
    }
    std::vector<size_t> sizes;
    sizes.push_back(stretch(0));
    for (std::future<size_t>& part : started) sizes.push_back(part.get());
    for (size_t part = sizes.size(); part < stretches; ++part) sizes.push_back(stretch(part));
    size_t size = sizes[0];
    for (size_t part = 1; part < stretches; ++part) {
      const auto from = chosen.begin() + static_cast<ptrdiff_t>(first(part));
      std::copy(from, from + static_cast<ptrdiff_t>(sizes[part]),
                chosen.begin() + static_cast<ptrdiff_t>(size));
      size += sizes[part];
    }
    chosen.resize(size);
    return chosen;
  }

  // The date a record is listed by: a family's marriage, a person's birth or death.
  GedcomDate ListedDateOf(size_t record) const {
    const gedcom::GedcomTree& tree = database_->read.tree;
    if (ListsMarriages(kind_)) return tree.family(record).marriage;
    return kind_ == kAllDeaths ? tree.person(record).death : tree.person(record).birth;
  }

  // Whether the filters keep the record's person, or either spouse of a family.
  bool Kept(size_t record) const {
    if (chosen_ == nullptr) return true;
    if (!ListsMarriages(kind_)) return chosen_->Keeps(record);
    const gedcom::GedcomFamily family = database_->read.tree.family(record);
    return chosen_->KeepsCouple(family.husband, family.wife);
  }

  bool Admits(size_t record, const GedcomDate& date, int16_t currentYear) const {
    const gedcom::GedcomTree& tree = database_->read.tree;
    const int year = ListedYear(date);
    switch (kind_) {
      case kLivingBirthdays:
        return !tree.person(record).dead && year != 0 && currentYear - year <= kMaxLivingAge;
      case kLivingMarriages: {
        const gedcom::GedcomFamily family = tree.family(record);
        auto known = [&tree](std::optional<size_t> spouse) {
          return spouse && tree.person(*spouse).dead;
        };
        return !family.divorced && year != 0 && currentYear - year <= kMaxMarriageYears &&
               !known(family.husband) && !known(family.wife);
      }
      default:
        return true;
    }
  }

  FamilyMember MemberOf(std::optional<size_t> index) const {
    if (!index) {
      FamilyMember unknown;
      unknown.name = Tr("Unknown");
      return unknown;
    }
    return MemberOf(database_->read.tree.person(*index), *index);
  }

  FamilyMember MemberOf(const gedcom::GedcomPerson& person, size_t index) const {
    FamilyMember member;
    member.rin = RecordNumberOf(person.xref, index);
    member.recordId = person.xref;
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
    member.deathRecorded = person.dead;
    // A death without a year gives the rule nothing to count by.
    if (ListedYear(person.death) != 0) member.deathDate = CountedDateOf(person.death);
    return member;
  }

  // The family layer's rule, over the tree's numbers.
  CountOfEntry Count() const override {
    return [this](size_t index, CalendarDate day) {
      const size_t record = TreeIndex(index);
      const gedcom::GedcomTree& tree = database_->read.tree;
      std::array<MemberDeath, 2> deaths;
      size_t people = 0;
      auto add = [&](const gedcom::GedcomPerson& member) {
        const bool dated = ListedYear(member.death) != 0;
        deaths[people++] = {member.dead, dated ? CountedDateOf(member.death) : CountedDate{}};
      };
      if (ListsMarriages(kind_)) {
        const gedcom::GedcomFamily family = tree.family(record);
        if (family.husband) add(tree.person(*family.husband));
        if (family.wife) add(tree.person(*family.wife));
        return EntryCountsOn(kind_, CountedDateOf(family.marriage),
                             std::span(deaths.data(), people), day);
      }
      const gedcom::GedcomPerson person = tree.person(record);
      add(person);
      const GedcomDate& listed = kind_ == kAllDeaths ? person.death : person.birth;
      return EntryCountsOn(kind_, CountedDateOf(listed), std::span(deaths.data(), people), day);
    };
  }

  std::shared_ptr<const GedcomDatabase> database_;
  ListKind kind_;
  std::shared_ptr<const ChosenPeople> chosen_;  // none: everyone, no words
};

}  // namespace

std::unique_ptr<FamilySource> MakeGedcomFamilySource(std::shared_ptr<const GedcomDatabase> database,
                                                     ListKind kind, int16_t currentYear,
                                                     std::shared_ptr<const ChosenPeople> chosen) {
  return std::make_unique<GedcomFamilySource>(std::move(database), kind, currentYear,
                                              std::move(chosen));
}

}  // namespace qm
