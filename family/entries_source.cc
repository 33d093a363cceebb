// Entries held in memory, ordered and counted by the list core.
#include "family/entries_source.h"

#include <array>

#include "family/listed_source.h"
#include "lists/list_entries.h"
#include "lists/selection.h"

namespace qm {

namespace {

class EntriesSource final : public ListedSource {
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

  FamilyEntry Entry(size_t index) const override { return At(index); }
  void CheckEntry(size_t) const override {}

 private:
  int32_t RecordOf(size_t index) const override { return At(index).record; }

  const FamilyEntry& At(size_t index) const {
    return entries_[static_cast<size_t>(listed_.records()[index])];
  }

  // The rule: the years of the listed date, then a birthday's person's recorded death, or an
  // anniversary's spouse known to have died before the day.
  CountOfEntry Count() const override {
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
