// The words of the entries.
#include "commands/entry_texts.h"

#include <array>
#include <string_view>

#include "commands/calendar_dates.h"

namespace qm {

namespace {

// A person as the summaries name them: the display name, or "RIN 12" for a record without one.
std::string Label(const FamilyMember& member) {
  return member.name.empty() ? "RIN " + std::to_string(member.rin) : member.name;
}

// Takes one person or two alike. Label gives "RIN 12" for a nameless record and so never returns
// an empty text, which is why an empty names means the first pass and needs no separator.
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
  // Both spouses are read without a size check, so the entry must hold two people;
  // OccurrenceSummary calls this for weddings only.
  const FamilyMember& first = entry.people[0];
  const FamilyMember& second = entry.people[1];
  // One surname is written once only if both spouses have a record number, a given name and
  // exactly the same surname: Fred WED and Eve WED become "Fred and Eve WED", while Gus OLD and
  // Eve WED keep their full labels.
  if (first.rin != 0 && second.rin != 0 && !first.surname.empty() &&
      first.surname == second.surname && !first.givenNames.empty() && !second.givenNames.empty()) {
    return first.givenNames + " and " + second.givenNames + " " + first.surname;
  }
  return Labels(entry);
}

// "before ", "about ", "" or "after " for the modifiers 0 to 3.
std::string_view ModifierWord(int modifier) {
  constexpr std::array<std::string_view, 4> kWords = {"before ", "about ", "", "after "};
  // The range is tested before the cast, since a negative modifier would become a huge index; a
  // value outside 0 to 3 yields no word.
  return modifier >= 0 && modifier <= 3 ? kWords[static_cast<size_t>(modifier)] : "";
}

// "1851" or "1851/1852".
std::string YearText(const FamilyEntry& entry) {
  std::string text = std::to_string(entry.year);
  if (entry.secondYear != 0) text += "/" + std::to_string(entry.secondYear);
  return text;
}

std::string YearsAgo(int years) {
  return std::to_string(years) + (years == 1 ? " year ago" : " years ago");
}

struct OccasionWords {
  std::string_view recurring;    // "Birthday: "
  std::string_view verb;         // "born"
  std::string_view capitalised;  // "Born"
};

// The words are static, so the returned reference outlives the call.
const OccasionWords& WordsOf(Occasion occasion) {
  static constexpr OccasionWords kBirthday{"Birthday: ", "born", "Born"};
  static constexpr OccasionWords kWedding{"Wedding anniversary: ", "married", "Married"};
  static constexpr OccasionWords kDeath{"Death anniversary: ", "died", "Died"};
  switch (occasion) {
    case Occasion::kBirthday:
      return kBirthday;
    case Occasion::kWedding:
      return kWedding;
    case Occasion::kDeath:
      return kDeath;
  }
  // Reached only by a value that is none of the three enumerators; it gets the birthday words.
  return kBirthday;
}

}  // namespace

// Unlike Labels, this uses the stored name as it is, so a person without a name gives an empty
// text and not "RIN 8".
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
  // A text of blanks only has no start; substr would throw on npos, so it is answered with an
  // empty string.
  return start == std::string::npos ? std::string() : entry.dateText.substr(start);
}

std::string RecurringSummary(Occasion occasion, const FamilyEntry& entry) {
  return std::string(WordsOf(occasion).recurring) + Labels(entry);
}

std::string OccurrenceSummary(Occasion occasion, const FamilyEntry& entry,
                              const Occurrence& occurrence) {
  if (entry.year == 0 || occurrence.yearsSince < 1) return RecurringSummary(occasion, entry);
  const std::string names = occasion == Occasion::kWedding ? CoupleNames(entry) : Labels(entry);
  const std::string_view verb = WordsOf(occasion).verb;
  if (CountingYear(entry.year, entry.secondYear, entry.modifier) == 0) {
    return names + " " + std::string(verb) + " " + std::string(ModifierWord(entry.modifier)) +
           YearText(entry);
  }
  const int years = occurrence.countedYears;
  if (years > 0 && occasion == Occasion::kBirthday)
    return names + " turns " + std::to_string(years);
  if (years > 0 && occasion == Occasion::kWedding) {
    return names + ": " + Ordinal(years) + " wedding anniversary";
  }
  return names + " " + std::string(verb) + " " + YearText(entry) + ", " +
         YearsAgo(occurrence.yearsSince);
}

std::string DateInWords(Occasion occasion, const FamilyEntry& entry) {
  std::string text(WordsOf(occasion).capitalised);
  text += " ";
  // The modifier word qualifies the year, so a date without one drops it and ends in ", year
  // unknown".
  if (entry.year != 0) text += ModifierWord(entry.modifier);
  text += std::to_string(entry.day) + " " + std::string(FullMonthName(entry.month));
  text += entry.year != 0 ? " " + YearText(entry) : std::string(", year unknown");
  text += "; record " + std::to_string(entry.record);
  return text;
}

std::string StoredDayHint(const FamilyEntry& entry) {
  return "(" + std::to_string(entry.day) + " " + std::string(MonthName(entry.month)) + ")";
}

}  // namespace qm
