// The words of the entries.
#include "family/entry_texts.h"

#include "family/calendar_dates.h"
#include "host/common/words.h"

namespace qm {

namespace {

// "Karl and Anna".
std::string Joined(const std::string& first, const std::string& second) {
  return Format(Tr("%s and %s"), first.c_str(), second.c_str());
}

std::string Labels(const FamilyEntry& entry) {
  std::string names;
  for (const FamilyMember& member : entry.people) {
    names = names.empty() ? PersonLabel(member) : Joined(names, PersonLabel(member));
  }
  return names;
}

// "Karl and Anna MÜLLER" where both spouses are named as a couple.
std::string CoupleNames(const FamilyEntry& entry) {
  const FamilyMember& first = entry.people[0];
  const FamilyMember& second = entry.people[1];
  if (NamedAsCouple(first, second)) {
    return Joined(first.givenNames, second.givenNames) + " " + first.surname;
  }
  return Labels(entry);
}

// "about 1851/1852": text with the qualifier's words.
std::string Qualified(DateQualifier qualifier, const std::string& text) {
  switch (qualifier) {
    case DateQualifier::kBefore:
      return Format(Tr("before %s"), text.c_str());
    case DateQualifier::kAbout:
      return Format(Tr("about %s"), text.c_str());
    case DateQualifier::kAfter:
      return Format(Tr("after %s"), text.c_str());
    case DateQualifier::kExact:
      return text;
  }
  return text;
}

// The formats of an occasion, each with the names (and the year) to fill in.
struct OccasionWords {
  const char* recurring;    // "Birthday: Anna MÜLLER"
  const char* inYear;       // "Anna MÜLLER born about 1851"
  const char* yearAgo;      // "Anna MÜLLER born 1927, 1 year ago"
  const char* yearsAgo;     // "Anna MÜLLER born 1927, 100 years ago"
  const char* dateInWords;  // "Born 12 March 1950; record 2"
};

const OccasionWords& WordsOf(Occasion occasion) {
  static constexpr OccasionWords kBirthday{
      N_("Birthday: %s"), N_("%s born %s"),
      N_PLURAL("%s born %s, %d year ago", "%s born %s, %d years ago"), N_("Born %s; record %s")};
  static constexpr OccasionWords kWedding{
      N_("Wedding anniversary: %s"), N_("%s married %s"),
      N_PLURAL("%s married %s, %d year ago", "%s married %s, %d years ago"),
      N_("Married %s; record %s")};
  static constexpr OccasionWords kDeath{
      N_("Death anniversary: %s"), N_("%s died %s"),
      N_PLURAL("%s died %s, %d year ago", "%s died %s, %d years ago"), N_("Died %s; record %s")};
  switch (occasion) {
    case Occasion::kBirthday:
      return kBirthday;
    case Occasion::kWedding:
      return kWedding;
    case Occasion::kDeath:
      return kDeath;
  }
  return kBirthday;
}

// How a marriage ended, after its date: "divorced 2015", "annulled", "until 1999"; "" for a
// spouse's death without a year, and for a marriage not ended.
std::string EndInWords(const MarriageEnd& end) {
  switch (end.why) {
    case MarriageEnd::kDivorce:
      return end.year != 0 ? Format(Tr("divorced %d"), end.year) : std::string(Tr("divorced"));
    case MarriageEnd::kAnnulment:
      return end.year != 0 ? Format(Tr("annulled %d"), end.year) : std::string(Tr("annulled"));
    case MarriageEnd::kDeath:
      return end.year != 0 ? Format(Tr("until %d"), end.year) : std::string();
    case MarriageEnd::kNotEnded:
      break;
  }
  return "";
}

// "Karl and Anna MÜLLER married 1973, divorced 2015": a marriage that has ended, with its
// year and how it ended where that is known.
// A wedding without a year is "Karl and Anna MÜLLER married, divorced 2015".
std::string PastWedding(const std::string& names, const FamilyEntry& entry) {
  if (entry.year == 0) {
    const std::string ended = EndInWords(entry.end);
    return ended.empty() ? Format(Tr("%s married"), names.c_str())
                         : Format(Tr("%s married, %s"), names.c_str(), ended.c_str());
  }
  const std::string married = Qualified(entry.qualifier, YearText(entry));
  const int year = entry.end.year;
  switch (entry.end.why) {
    case MarriageEnd::kDivorce:
      return year != 0
                 ? Format(Tr("%s married %s, divorced %d"), names.c_str(), married.c_str(), year)
                 : Format(Tr("%s married %s, divorced"), names.c_str(), married.c_str());
    case MarriageEnd::kAnnulment:
      return year != 0
                 ? Format(Tr("%s married %s, annulled %d"), names.c_str(), married.c_str(), year)
                 : Format(Tr("%s married %s, annulled"), names.c_str(), married.c_str());
    case MarriageEnd::kDeath:
      if (year != 0) {
        return Format(Tr("%s married %s, until %d"), names.c_str(), married.c_str(), year);
      }
      break;
    case MarriageEnd::kNotEnded:
      break;
  }
  return Format(Tr("%s married %s"), names.c_str(), married.c_str());
}

// The year of a death as it stands ("1720", "1740/1741"), where the date gives it plainly;
// "" otherwise.
std::string DeathYearText(const CountedDate& death) {
  if (death.year == 0 || !death.plainYear) return "";
  std::string text = std::to_string(death.year);
  if (death.secondYear != 0) text += "/" + std::to_string(death.secondYear);
  return text;
}

}  // namespace

bool IsDeadBirthday(Occasion occasion, const FamilyEntry& entry) {
  return occasion == Occasion::kBirthday && !entry.people.empty() && entry.people[0].deathRecorded;
}

std::string YearText(const FamilyEntry& entry) {
  std::string text = std::to_string(entry.year);
  if (entry.secondYear != 0) text += "/" + std::to_string(entry.secondYear);
  return text;
}

std::string PersonLabel(const FamilyMember& member) {
  if (!member.name.empty()) return member.name;
  return member.recordId.empty() ? Format(Tr("RIN %d"), member.rin)
                                 : Format(Tr("record %s"), member.recordId.c_str());
}

bool NamedAsCouple(const FamilyMember& first, const FamilyMember& second) {
  return first.rin != 0 && second.rin != 0 && !first.surname.empty() &&
         first.surname == second.surname && !first.givenNames.empty() && !second.givenNames.empty();
}

std::string EntryNames(const FamilyEntry& entry) {
  std::string names;
  for (const FamilyMember& member : entry.people) {
    names = names.empty() ? member.name : Joined(names, member.name);
  }
  return names;
}

std::string ShownDate(const FamilyEntry& entry) {
  const size_t start = entry.dateText.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : entry.dateText.substr(start);
}

std::string RecurringSummary(Occasion occasion, const FamilyEntry& entry) {
  if (IsDeadBirthday(occasion, entry)) {
    std::string summary = kDeadBirthdayMark;
    summary += Labels(entry);
    if (entry.year != 0) summary += " " + Qualified(entry.qualifier, YearText(entry));
    return summary;
  }
  return Format(Tr(WordsOf(occasion).recurring), Labels(entry).c_str());
}

bool HasEnded(Occasion occasion, const FamilyEntry& entry) {
  return occasion == Occasion::kWedding && entry.end.why != MarriageEnd::kNotEnded;
}

std::string YearlySummary(Occasion occasion, const FamilyEntry& entry) {
  if (HasEnded(occasion, entry)) return PastWedding(CoupleNames(entry), entry);
  return RecurringSummary(occasion, entry);
}

std::string OccurrenceSummary(Occasion occasion, const FamilyEntry& entry,
                              const Occurrence& occurrence) {
  // A wedding without a year, whose marriage had ended by the day, is past all the same.
  const bool pastWedding = occasion == Occasion::kWedding && occurrence.ended;
  if (pastWedding && entry.year == 0) return PastWedding(CoupleNames(entry), entry);
  if (entry.year == 0 || occurrence.yearsSince < 1) return RecurringSummary(occasion, entry);
  std::string names = occasion == Occasion::kWedding ? CoupleNames(entry) : Labels(entry);
  if (IsDeadBirthday(occasion, entry)) names.insert(0, kDeadBirthdayMark);
  const OccasionWords& words = WordsOf(occasion);
  if (pastWedding) return PastWedding(names, entry);
  if (CountingYear(ListedDate(entry)) == 0) {
    return Format(Tr(words.inYear), names.c_str(),
                  Qualified(entry.qualifier, YearText(entry)).c_str());
  }
  const int years = occurrence.countedYears;
  if (years > 0 && occasion == Occasion::kBirthday) {
    return Format(Tr("%s turns %d"), names.c_str(), years);
  }
  if (years > 0 && occasion == Occasion::kWedding) {
    return Format(Tr("%s: %s wedding anniversary"), names.c_str(), Ordinal(years).c_str());
  }
  const int since = occurrence.yearsSince;
  return Format(TrPlural(words.yearAgo, words.yearsAgo, static_cast<unsigned long>(since)),
                names.c_str(), YearText(entry).c_str(), since);
}

std::string DateInWords(Occasion occasion, const FamilyEntry& entry) {
  const std::string month(FullMonthName(entry.month));
  std::string date =
      entry.year != 0 ? Qualified(entry.qualifier, Format(Tr("%d %s %s"), entry.day, month.c_str(),
                                                          YearText(entry).c_str()))
                      : Format(Tr("%d %s, year unknown"), entry.day, month.c_str());
  if (IsDeadBirthday(occasion, entry)) {
    const std::string died = DeathYearText(entry.people[0].deathDate);
    date = died.empty() ? Format(Tr("%s, since died"), date.c_str())
                        : Format(Tr("%s, died %s"), date.c_str(), died.c_str());
  }
  if (HasEnded(occasion, entry)) {
    const std::string ended = EndInWords(entry.end);
    date = ended.empty() ? Format(Tr("%s, since ended"), date.c_str())
                         : Format(Tr("%s, %s"), date.c_str(), ended.c_str());
  }
  return Format(Tr(WordsOf(occasion).dateInWords), date.c_str(), RecordName(entry).c_str());
}

std::string StoredDayHint(const FamilyEntry& entry) {
  return Format(Tr("(%d %s)"), entry.day, std::string(MonthName(entry.month)).c_str());
}

}  // namespace qm
