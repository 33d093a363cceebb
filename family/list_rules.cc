// The counting rule over a person's or a couple's recorded deaths.
#include "family/list_rules.h"

namespace qm {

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

}  // namespace qm
