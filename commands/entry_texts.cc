// The words of the calendar entries.
#include "commands/entry_texts.h"

#include "commands/calendar_dates.h"

namespace qm {

namespace {

// The most years since birth of one the birthday list of the living counts as living.
constexpr int kLivingBirthdayYears = 105;

// A person as the summaries name them: the display name, or "RIN 12" for a record without one.
std::string Label(const FamilyMember& member) {
  return member.name.empty() ? "RIN " + std::to_string(member.rin) : member.name;
}

std::string Labels(const FamilyEntry& entry) {
  std::string names;
  for (const FamilyMember& member : entry.people) {
    if (!names.empty()) names += " and ";
    names += Label(member);
  }
  return names;
}

// "Karl and Anna MÜLLER" where both spouses have given names and the same surname.
std::string CoupleNames(const FamilyEntry& entry) {
  const FamilyMember& first = entry.people[0];
  const FamilyMember& second = entry.people[1];
  if (first.rin != 0 && second.rin != 0 && !first.surname.empty() &&
      first.surname == second.surname && !first.givenNames.empty() &&
      !second.givenNames.empty()) {
    return first.givenNames + " and " + second.givenNames + " " + first.surname;
  }
  return Labels(entry);
}

}  // namespace

std::string EntryNames(const FamilyEntry& entry) {
  std::string names;
  for (const FamilyMember& member : entry.people) {
    if (!names.empty()) names += " and ";
    names += member.name;
  }
  return names;
}

std::string ShownDate(const FamilyEntry& entry) {
  const size_t start = entry.dateText.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : entry.dateText.substr(start);
}

std::string RecurringSummary(Occasion occasion, const FamilyEntry& entry) {
  switch (occasion) {
    case Occasion::kBirthday: return "Birthday: " + Labels(entry);
    case Occasion::kWedding: return "Wedding anniversary: " + Labels(entry);
    case Occasion::kDeath: return "Death anniversary: " + Labels(entry);
  }
  return Labels(entry);
}

std::string SummaryInYear(Occasion occasion, const FamilyEntry& entry, int year) {
  const int years = year - entry.year;
  if (!entry.ExactYear() || years < 1) return RecurringSummary(occasion, entry);
  switch (occasion) {
    case Occasion::kBirthday:
      // Only the living turn a year older: one who died, or is past the living list's 105
      // years, is remembered by the year of birth.
      if (entry.people[0].deathRecorded || years > kLivingBirthdayYears) {
        return Labels(entry) + " born " + std::to_string(entry.year) + ", " +
               std::to_string(years) + " years ago";
      }
      return Labels(entry) + " turns " + std::to_string(years);
    case Occasion::kWedding:
      return CoupleNames(entry) + ": " + Ordinal(years) + " wedding anniversary";
    case Occasion::kDeath:
      return Labels(entry) + " died " + std::to_string(entry.year) + ", " +
             std::to_string(years) + (years == 1 ? " year ago" : " years ago");
  }
  return RecurringSummary(occasion, entry);
}

}  // namespace qm
