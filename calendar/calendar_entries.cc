// Turning a family list's occurrences into calendar lines.
#include "calendar/calendar_entries.h"

#include <string>

#include "commands/calendar_dates.h"
#include "commands/words.h"

namespace qm {

namespace {

// A person as the calendar names them: the display name, or "RIN 12" for a record without one.
std::string Label(const FamilyMember& member) {
  return member.name.empty() ? Format(Tr("RIN %d"), member.rin) : member.name;
}

// A spouse's name, with the death mark where the spouse has died.
std::string SpouseLabel(const FamilyMember& member, const std::string& name) {
  return member.deathRecorded ? "† " + name : name;
}

// "Karl & Anna MÜLLER" where both have given names and one surname, else the two names:
// "Karl MÜLLER & Anna SCHÄFER".
std::string CoupleNames(const FamilyMember& first, const FamilyMember& second) {
  if (first.rin != 0 && second.rin != 0 && !first.surname.empty() &&
      first.surname == second.surname && !first.givenNames.empty() && !second.givenNames.empty()) {
    return SpouseLabel(first, first.givenNames) + " & " + SpouseLabel(second, second.givenNames) +
           " " + first.surname;
  }
  return SpouseLabel(first, Label(first)) + " & " + SpouseLabel(second, Label(second));
}

}  // namespace

std::vector<CalendarEntry> CalendarEntriesOf(const FamilyList& list, int year) {
  const Occasion occasion = list.occasion();
  std::vector<CalendarEntry> entries;
  entries.reserve(list.size());
  OccurrenceWalk walk = list.Occurrences(MakeDate(year, 1, 1), MakeDate(year, 12, 31));
  for (Occurrence occurrence; walk.Next(occurrence);) {
    const FamilyEntry entry = list.Entry(occurrence.index);
    CalendarEntry line;
    line.month = static_cast<int>(static_cast<unsigned>(occurrence.day.month()));
    line.day = static_cast<int>(static_cast<unsigned>(occurrence.day.day()));
    if (occurrence.moved) line.movedFromDay = entry.day;
    if (occurrence.countedYears > 0) line.years = occurrence.countedYears;
    switch (occasion) {
      case Occasion::kBirthday:
        line.names = Label(entry.people[0]);
        line.died = entry.people[0].deathRecorded;
        break;
      case Occasion::kWedding:
        line.names = CoupleNames(entry.people[0], entry.people[1]);
        break;
      case Occasion::kDeath:
        line.names = Label(entry.people[0]);
        line.died = true;
        break;
    }
    entries.push_back(std::move(line));
  }
  return entries;
}

}  // namespace qm
