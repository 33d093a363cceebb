// Turning a family list's occurrences into calendar lines.
#include "calendar/calendar_entries.h"

#include <string>

#include "family/calendar_dates.h"
#include "family/entry_texts.h"
#include "host/common/words.h"

namespace qm {

namespace {

// A spouse's name, with the death mark where the spouse has died.
std::string SpouseLabel(const FamilyMember& member, const std::string& name) {
  return member.deathRecorded ? "† " + name : name;
}

// "Karl & Anna MÜLLER" where they are named as a couple, else the two names:
// "Karl MÜLLER & Anna SCHÄFER".
std::string CoupleNames(const FamilyMember& first, const FamilyMember& second) {
  if (NamedAsCouple(first, second)) {
    return SpouseLabel(first, first.givenNames) + " & " + SpouseLabel(second, second.givenNames) +
           " " + first.surname;
  }
  return SpouseLabel(first, PersonLabel(first)) + " & " + SpouseLabel(second, PersonLabel(second));
}

}  // namespace

std::vector<CalendarEntry> CalendarEntriesOf(const FamilyList& list, int year) {
  const Occasion occasion = list.occasion();
  std::vector<CalendarEntry> entries;
  entries.reserve(list.size());
  FamilyOccurrences walk = list.Occurrences(MakeDate(year, 1, 1), MakeDate(year, 12, 31));
  for (Occurrence occurrence; walk.Next(occurrence);) {
    const FamilyEntry entry = list.Entry(occurrence.index);
    CalendarEntry line;
    line.month = static_cast<int>(static_cast<unsigned>(occurrence.day.month()));
    line.day = static_cast<int>(static_cast<unsigned>(occurrence.day.day()));
    if (occurrence.moved) line.movedFromDay = entry.day;
    if (occurrence.countedYears > 0) line.years = occurrence.countedYears;
    switch (occasion) {
      case Occasion::kBirthday:
        line.names = PersonLabel(entry.people[0]);
        line.died = entry.people[0].deathRecorded;
        break;
      case Occasion::kWedding:
        line.names = CoupleNames(entry.people[0], entry.people[1]);
        break;
      case Occasion::kDeath:
        line.names = PersonLabel(entry.people[0]);
        line.died = true;
        break;
    }
    entries.push_back(std::move(line));
  }
  return entries;
}

}  // namespace qm
