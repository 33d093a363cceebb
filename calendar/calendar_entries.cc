// Turning a family list's occurrences into calendar lines.
#include "calendar/calendar_entries.h"

#include <string>

#include "family/calendar_dates.h"
#include "family/entry_texts.h"
#include "host/common/words.h"

namespace qm {

namespace {

constexpr const char* kSpouseDeathMark = "† ";

// A person as the calendar names them: the display name, or "(no name, record 37)" for a
// record without one.
std::string Label(const FamilyMember& member) {
  if (!member.name.empty()) return member.name;
  return Format(Tr("(no name, record %s)"), RecordName(member).c_str());
}

// A spouse's name, with the death mark where the spouse has died.
std::string SpouseLabel(const FamilyMember& member, const std::string& name) {
  return member.deathRecorded ? kSpouseDeathMark + name : name;
}

// "Karl & Anna MÜLLER" where they are named as a couple, else the two names:
// "Karl MÜLLER & Anna SCHÄFER".
std::string CoupleNames(const FamilyMember& first, const FamilyMember& second) {
  if (NamedAsCouple(first, second)) {
    return SpouseLabel(first, first.givenNames) + " & " + SpouseLabel(second, second.givenNames) +
           " " + first.surname;
  }
  return SpouseLabel(first, Label(first)) + " & " + SpouseLabel(second, Label(second));
}

// The date's year as it stands ("1900", "1740/1741"), where it is plain: not before, about or
// after; "" otherwise.
std::string PlainYear(const FamilyEntry& entry) {
  if (entry.year == 0 || entry.qualifier != DateQualifier::kExact) return "";
  return YearText(entry);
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
    line.relation = entry.relation;
    const std::string counted =
        occurrence.countedYears > 0 ? std::to_string(occurrence.countedYears) : "";
    switch (occasion) {
      case Occasion::kBirthday:
        line.names = Label(entry.people[0]);
        if (entry.people[0].deathRecorded) {
          line.kind = EntryKind::kDeadBirthday;
          line.number = PlainYear(entry);
        } else {
          line.number = counted;
        }
        break;
      case Occasion::kWedding:
        line.names = CoupleNames(entry.people[0], entry.people[1]);
        if (occurrence.ended) {
          line.kind = EntryKind::kPastWedding;
          line.number = PlainYear(entry);
        } else {
          line.kind = EntryKind::kWedding;
          line.number = counted;
        }
        break;
      case Occasion::kDeath:
        line.kind = EntryKind::kDeath;
        line.names = Label(entry.people[0]);
        line.number = PlainYear(entry);
        break;
    }
    entries.push_back(std::move(line));
  }
  return entries;
}

}  // namespace qm
