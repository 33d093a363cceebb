// Turning a family list's entries into calendar lines.
#include "calendar/calendar_entries.h"

#include <string>

#include "commands/calendar_dates.h"

namespace qm {

namespace {

// The most years since birth of one the birthday list of the living counts as living; an
// older birthday is shown without an age, as the export shows it.
constexpr int kLivingBirthdayYears = 105;

std::string Label(const FamilyMember& member) {
  std::string label = member.name.empty() ? "RIN " + std::to_string(member.rin) : member.name;
  return label;
}

// A spouse's name, with the death mark where the spouse has died.
std::string SpouseLabel(const FamilyMember& member, const std::string& name) {
  return member.deathRecorded ? "† " + name : name;
}

// "Karl & Anna MÜLLER" where both have given names and one surname, else the two names:
// "Karl MÜLLER & Anna SCHÄFER".
std::string CoupleNames(const FamilyMember& first, const FamilyMember& second) {
  if (first.rin != 0 && second.rin != 0 && !first.surname.empty() &&
      first.surname == second.surname && !first.givenNames.empty() &&
      !second.givenNames.empty()) {
    return SpouseLabel(first, first.givenNames) + " & " +
           SpouseLabel(second, second.givenNames) + " " + first.surname;
  }
  return SpouseLabel(first, Label(first)) + " & " + SpouseLabel(second, Label(second));
}

}  // namespace

std::vector<CalendarEntry> CalendarEntriesOf(const FamilyList& list, int year) {
  const Occasion occasion = InfoOf(list.kind()).occasion;
  std::vector<CalendarEntry> entries;
  entries.reserve(list.size());
  for (size_t index = 0; index < list.size(); ++index) {
    const FamilyEntry entry = list.Entry(index);
    CalendarEntry line;
    const CivilDate shown = OccurrenceIn(year, entry.month, entry.day);
    line.month = entry.month;
    line.day = static_cast<int>(static_cast<unsigned>(shown.day()));
    if (line.day != entry.day) line.movedFromDay = entry.day;
    const int years = year - entry.year;
    const bool counted = entry.ExactYear() && years >= 1;
    switch (occasion) {
      case Occasion::kBirthday: {
        const FamilyMember& person = entry.people[0];
        line.names = Label(person);
        line.died = person.deathRecorded;
        if (counted && !line.died && years <= kLivingBirthdayYears) line.years = years;
        break;
      }
      case Occasion::kWedding:
        line.names = CoupleNames(entry.people[0], entry.people[1]);
        if (counted) line.years = years;
        break;
      case Occasion::kDeath:
        line.names = Label(entry.people[0]);
        line.died = true;
        if (counted) line.years = years;
        break;
    }
    entries.push_back(std::move(line));
  }
  return entries;
}

}  // namespace qm
