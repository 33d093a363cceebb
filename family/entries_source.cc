// Entries held in memory, ordered and counted by the list core.
#include "family/entries_source.h"

#include <array>

#include "lists/list_entries.h"
#include "lists/selection.h"

namespace qm {

namespace {

class EntriesSource final : public FamilySource {
 public:
  EntriesSource(ListKind kind, std::vector<FamilyEntry> entries)
      : kind_(kind), entries_(std::move(entries)) {
    // The list core's arrays, from 1, each entry's record the index of its entry here.
    listed_.entryCount = static_cast<int32_t>(entries_.size());
    listed_.entryKeys.assign(entries_.size() + 1, 0);
    listed_.entryRecords.assign(entries_.size() + 1, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
      const CountedDate date = ListedDate(entries_[i]);
      DateParts parts;
      parts.day = static_cast<int16_t>(date.day);
      parts.month = static_cast<int16_t>(date.month);
      parts.year = static_cast<int16_t>(date.year);
      listed_.entryKeys[i + 1] = CalendarKey(parts);
      listed_.entryRecords[i + 1] = static_cast<int32_t>(i);
    }
    SortEntries(listed_);
  }

  size_t size() const override { return entries_.size(); }
  int32_t Key(size_t index) const override { return listed_.keys()[index]; }
  FamilyEntry Entry(size_t index) const override { return At(index); }
  void CheckEntry(size_t) const override {}

  std::unique_ptr<OccurrenceCursor> Occurrences(CalendarDate from, CalendarDate to) const override {
    return std::make_unique<Cursor>(*this, from, to);
  }
  Occurrence NextOccurrence(size_t index, CalendarDate from) const override {
    Occurrence occurrence =
        OccurrenceOn(listed_, index, qm::NextOccurrence(listed_.keys()[index], from), Count());
    occurrence.record = At(index).record;
    return occurrence;
  }

 private:
  // The list core's walk, each occurrence given its entry's record.
  class Cursor final : public OccurrenceCursor {
   public:
    Cursor(const EntriesSource& source, CalendarDate from, CalendarDate to)
        : source_(source), walk_(source.listed_, source.Count(), from, to) {}
    bool Next(Occurrence& occurrence) override {
      if (!walk_.Next(occurrence)) return false;
      occurrence.record = source_.At(occurrence.index).record;
      return true;
    }

   private:
    const EntriesSource& source_;
    OccurrenceWalk walk_;
  };

  const FamilyEntry& At(size_t index) const {
    return entries_[static_cast<size_t>(listed_.records()[index])];
  }

  // The rule: the years of the listed date, then a birthday's person's recorded death, or an
  // anniversary's spouse known to have died before the day.
  CountOfEntry Count() const {
    return [this](size_t index, CalendarDate day) {
      const FamilyEntry& entry = At(index);
      std::array<MemberDeath, 2> deaths;
      size_t people = 0;
      for (const FamilyMember& member : entry.people) {
        if (people < deaths.size()) deaths[people++] = {member.deathRecorded, member.deathDate};
      }
      return EntryCountsOn(kind_, ListedDate(entry), std::span(deaths.data(), people), day);
    };
  }

  ListKind kind_;
  std::vector<FamilyEntry> entries_;
  ListEntries listed_;
};

}  // namespace

OccurrenceCounts EntryCountsOn(ListKind kind, const CountedDate& listed,
                               std::span<const MemberDeath> people, CalendarDate day) {
  OccurrenceCounts counts = CountsOn(kind, listed, day);
  if (counts.countedYears == 0 || kind == kAllDeaths) return counts;
  for (const MemberDeath& member : people) {
    if (!member.recorded) continue;
    if (!ListsMarriages(kind) || DiedBefore(member.date, day)) counts.countedYears = 0;
  }
  return counts;
}

std::unique_ptr<FamilySource> MakeEntriesSource(ListKind kind, std::vector<FamilyEntry> entries) {
  return std::make_unique<EntriesSource>(kind, std::move(entries));
}

}  // namespace qm
