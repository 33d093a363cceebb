// The rules of the lists over a reader's facts: the choice of the entries, their order, what an
// occurrence counts and how a marriage ended.
#include "family/list_rules.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "family/merged_lists.h"
#include "host/parallel/parallel_in_order.h"
#include "lists/list_entries.h"

namespace qm {

namespace {

int YearOf(CalendarDate date) { return static_cast<int>(date.year()); }

// An end recorded is known by day: one without a year at all, or one known to be before it.
bool EndKnownBy(const CountedDate& end, CalendarDate day) {
  return end.year == 0 || DiedBefore(end, day);
}

bool HasDayAndMonth(const CountedDate& date) { return date.day != 0 && date.month != 0; }

bool WithinYears(const CountedDate& date, int currentYear, int limit) {
  return date.year != 0 && currentYear - date.year <= limit;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

SpouseDeath DeathOf(const PersonFacts& person) { return {person.deathRecorded, person.death}; }

using Chosen = std::pair<int32_t, uint32_t>;  // an entry's calendar key, its record's position

// The entries in calendar order, those of one key in the order they came. (A counting sort of
// the keys was measured within a few per cent of this at a million entries: the library's sort
// it is.)
void SortByKey(std::vector<Chosen>& chosen) {
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Chosen& a, const Chosen& b) { return a.first < b.first; });
}

class RulesSource final : public FamilySource {
 public:
  RulesSource(std::shared_ptr<const FamilyFacts> facts, ListPolicy policy)
      : facts_(std::move(facts)),
        policy_(std::move(policy)),
        marriages_(ListsMarriages(policy_.kind)),
        current_(CurrentMarriagesOf(facts_->format())) {
    const size_t count = marriages_ ? facts_->CoupleCount() : facts_->PersonCount();
    std::vector<Chosen> chosen = ChooseAll(count);
    SortByKey(chosen);
    listed_.entryCount = static_cast<int32_t>(chosen.size());
    listed_.entryKeys.assign(chosen.size() + 1, 0);
    listed_.entryRecords.assign(chosen.size() + 1, 0);
    for (size_t i = 0; i < chosen.size(); ++i) {
      listed_.entryKeys[i + 1] = chosen[i].first;
      listed_.entryRecords[i + 1] = static_cast<int32_t>(chosen[i].second);
    }
  }

  size_t size() const override { return listed_.size(); }
  int32_t Key(size_t index) const override { return listed_.keys()[index]; }

  FamilyEntry Entry(size_t index) const override {
    for (const size_t ahead : {size_t{64}, size_t{24}}) {
      if (index + ahead < size())
        facts_->Prefetch(policy_.kind, PositionOf(index + ahead), ahead < 64);
    }
    const size_t position = PositionOf(index);
    FamilyEntry entry = facts_->Entry(policy_.kind, position);
    if (marriages_) {
      std::array<SpouseDeath, 2> deaths;
      size_t people = 0;
      for (const FamilyMember& member : entry.people) {
        if (people < deaths.size()) deaths[people++] = {member.deathRecorded, member.deathDate};
      }
      entry.end =
          EndOfMarriage(entry.separation, entry.separationDate, std::span(deaths.data(), people));
    }
    if (policy_.relation) entry.relation = policy_.relation(*facts_, position);
    return entry;
  }

  void CheckEntry(size_t index) const override {
    facts_->CheckEntry(policy_.kind, PositionOf(index));
  }

  std::unique_ptr<OccurrenceCursor> Occurrences(CalendarDate from, CalendarDate to) const override {
    return std::make_unique<Cursor>(*this, from, to);
  }

  Occurrence NextOccurrence(size_t index, CalendarDate from) const override {
    Occurrence occurrence =
        OccurrenceOn(listed_, index, qm::NextOccurrence(listed_.keys()[index], from), Count());
    occurrence.record = facts_->RecordNumber(policy_.kind, PositionOf(index));
    return occurrence;
  }

  bool ConcurrentReads() const override { return facts_->ConcurrentReads(); }

 private:
  class Cursor final : public OccurrenceCursor {
   public:
    Cursor(const RulesSource& source, CalendarDate from, CalendarDate to)
        : source_(source), walk_(source.listed_, source.Count(), from, to) {}
    bool Next(Occurrence& occurrence) override {
      if (!walk_.Next(occurrence)) return false;
      occurrence.record =
          source_.facts_->RecordNumber(source_.policy_.kind, source_.PositionOf(occurrence.index));
      return true;
    }

   private:
    const RulesSource& source_;
    OccurrenceWalk walk_;
  };

  size_t PositionOf(size_t index) const { return static_cast<size_t>(listed_.records()[index]); }

  // The listed date of the record at position, when the list admits it.
  std::optional<CountedDate> Admitted(size_t position) const {
    const int year = policy_.currentYear;
    if (marriages_) {
      const CoupleFacts couple = facts_->Couple(position);
      const char mark = Upper(couple.mark);
      if (policy_.kind == kLivingMarriages) {
        if (couple.mark != ' ' && mark != 'N') return std::nullopt;
        if (!WithinYears(couple.marriage, year, policy_.marriageLimit)) return std::nullopt;
        std::array<bool, 2> dead{};
        for (size_t i = 0; i < 2; ++i) {
          if (couple.spouses[i]) dead[i] = facts_->Person(*couple.spouses[i]).deathRecorded;
        }
        const bool current = current_ == CurrentMarriages::kOneSpouseLiving
                                 ? !(dead[0] && dead[1])
                                 : !dead[0] && !dead[1] && couple.separation == Separation::kNone;
        if (!current) return std::nullopt;
      } else if (mark == 'D') {
        return std::nullopt;
      }
      if (!HasDayAndMonth(couple.marriage)) return std::nullopt;
      return couple.marriage;
    }
    const PersonFacts person = facts_->Person(position);
    if (person.mark == 'D') return std::nullopt;  // a lower-case "d" does not exclude
    switch (policy_.kind) {
      case kLivingBirthdays:
        if (person.deathRecorded || !WithinYears(person.birth, year, policy_.livingLimit)) {
          return std::nullopt;
        }
        break;
      case kAllDeaths:
        if (!person.deathRecorded || !HasDayAndMonth(person.death)) return std::nullopt;
        return person.death;
      default:
        break;
    }
    if (!HasDayAndMonth(person.birth)) return std::nullopt;
    return person.birth;
  }

  // The entries of the records from begin to end, in the order read, onto chosen.
  void Choose(size_t begin, size_t end, std::vector<Chosen>& chosen) const {
    for (size_t position = begin; position < end; ++position) {
      const std::optional<CountedDate> date = Admitted(position);
      if (!date || (policy_.keep && !policy_.keep(*facts_, position))) continue;
      chosen.push_back({ListKey(*date), static_cast<uint32_t>(position)});
    }
  }

  // The entries of all count records, in the order read: where the facts may be read from
  // several threads, in stretches side by side, each stretch's put after the one before.
  std::vector<Chosen> ChooseAll(size_t count) const {
    constexpr size_t kStretch = 1 << 15;
    const unsigned threads =
        facts_->ConcurrentReads() ? ThreadsFor(count, kFewestEntriesForThreads) : 1;
    std::vector<Chosen> chosen;
    chosen.reserve(count);
    ParallelInOrder<std::vector<Chosen>>((count + kStretch - 1) / kStretch, threads,
                                         [&](size_t stretch) {
                                           std::vector<Chosen> part;
                                           Choose(stretch * kStretch,
                                                  std::min(count, (stretch + 1) * kStretch), part);
                                           return part;
                                         },
                                         [&](size_t, const std::vector<Chosen>& part) {
                                           chosen.insert(chosen.end(), part.begin(), part.end());
                                           return true;
                                         });
    return chosen;
  }

  // What entry index counts on a day it falls on.
  CountOfEntry Count() const {
    return [this](size_t index, CalendarDate day) {
      const size_t position = PositionOf(index);
      if (!marriages_) {
        const PersonFacts person = facts_->Person(position);
        if (policy_.kind == kAllDeaths) return CountsOn(policy_, person.death, day);
        OccurrenceCounts counts = CountsOn(policy_, person.birth, day);
        if (person.deathRecorded) counts.countedYears = 0;
        return counts;
      }
      const CoupleFacts couple = facts_->Couple(position);
      std::array<SpouseDeath, 2> deaths;
      size_t people = 0;
      for (const std::optional<size_t>& spouse : couple.spouses) {
        if (spouse) deaths[people++] = DeathOf(facts_->Person(*spouse));
      }
      OccurrenceCounts counts = CountsOn(policy_, couple.marriage, day);
      counts.ended =
          EndedBy(couple.separation, couple.separationDate, std::span(deaths.data(), people), day);
      if (counts.ended) counts.countedYears = 0;
      return counts;
    };
  }

  std::shared_ptr<const FamilyFacts> facts_;
  ListPolicy policy_;
  bool marriages_;
  CurrentMarriages current_;
  ListEntries listed_;  // in list order; each entry's record its position among the facts
};

}  // namespace

CurrentMarriages CurrentMarriagesOf(FactsFormat format) {
  return format == FactsFormat::kPaf ? CurrentMarriages::kOneSpouseLiving
                                     : CurrentMarriages::kNoEndKnown;
}

MarriageEnd EndOfMarriage(Separation separation, const CountedDate& separationDate,
                          std::span<const SpouseDeath> spouses) {
  if (separation != Separation::kNone) {
    return {separation == Separation::kDivorce ? MarriageEnd::kDivorce : MarriageEnd::kAnnulment,
            separationDate.year};
  }
  MarriageEnd end;
  for (const SpouseDeath& spouse : spouses) {
    if (!spouse.recorded) continue;
    end.why = MarriageEnd::kDeath;
    if (spouse.date.year != 0 && (end.year == 0 || spouse.date.year < end.year)) {
      end.year = spouse.date.year;
    }
  }
  return end;
}

bool EndedBy(Separation separation, const CountedDate& separationDate,
             std::span<const SpouseDeath> spouses, CalendarDate day) {
  if (separation != Separation::kNone && EndKnownBy(separationDate, day)) return true;
  return std::any_of(spouses.begin(), spouses.end(), [&](const SpouseDeath& spouse) {
    return spouse.recorded && EndKnownBy(spouse.date, day);
  });
}

OccurrenceCounts CountsOn(const ListPolicy& policy, const CountedDate& listed, CalendarDate day) {
  OccurrenceCounts counts;
  if (listed.year == 0) return counts;
  // From the counting year, or from the date's own year where it has none.
  const int countingYear = CountingYear(listed);
  counts.yearsSince = YearOf(day) - (countingYear != 0 ? countingYear : listed.year);
  if (countingYear == 0 || counts.yearsSince < 1) return counts;
  const int limit = ListsMarriages(policy.kind) ? policy.marriageLimit
                    : policy.kind == kAllDeaths ? counts.yearsSince
                                                : policy.livingLimit;
  if (counts.yearsSince <= limit) counts.countedYears = counts.yearsSince;
  return counts;
}

int32_t ListKey(const CountedDate& date) {
  return date.month * 1'000'000 + date.day * 10'000 + std::clamp(date.year, 0, 9999);
}

std::unique_ptr<FamilySource> MakeFamilySource(std::shared_ptr<const FamilyFacts> facts,
                                               ListPolicy policy) {
  return std::make_unique<RulesSource>(std::move(facts), std::move(policy));
}

}  // namespace qm
