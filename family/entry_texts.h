// How an entry is worded in the calendars and in the list of what is coming up:
//   recurring     "Birthday: Anna MÜLLER"
//                 "* Otto GONE 1900", "* Otto GONE about 1900", "* Otto GONE": the birthday
//                 of one who has died, with the wall calendar's mark and the year of birth
//                 "Wedding anniversary: Karl MÜLLER and Anna SCHÄFER"
//                 "Death anniversary: Anna MÜLLER"
//   one occurrence, by what it counts (family/occurrences.h):
//     counted     "Anna MÜLLER turns 75"
//                 "Karl and Anna MÜLLER: 50th wedding anniversary"
//                 "Anna MÜLLER died 1983, 43 years ago"
//     a plain year, not counted (one who died, past the living lists' years)
//                 "Emma WEBER born 1927, 100 years ago"
//                 "* Otto GONE born 1900, 126 years ago" (one who has died, marked)
//                 "Karl MÜLLER and Anna SCHÄFER married 1930, 96 years ago"
//     a marriage that had ended by the day (family/list_rules.h): the wedding's year and the end
//                 "Karl and Anna MÜLLER married 1973, divorced 2015"
//                 "Karl MÜLLER and Anna SCHÄFER married 1930, until 1999"
//                 "Karl and Anna MÜLLER married about 1890" (a death without a year)
//                 "Karl and Anna MÜLLER married, until 1999" (a wedding without a year)
//   yearly        the recurring text; a marriage that has ended (whenever it ended): the
//                 past wedding, as above
//     a double-dated year counts from the later year
//                 "Otto GONE died 1740/1741, 286 years ago"
//     a year before, about or after, or a second year that is not the next (no count)
//                 "Johann Georg WEBER born about 1851/1852"
//                 "Anna MÜLLER born 1977/1987"
//     no year, or the day of the event itself: the recurring text.
// A person without a name is "RIN 12" here ("record I12" of a GEDCOM file), a spouse not
// recorded "Unknown".
#pragma once

#include <string>

#include "family/family_list.h"

namespace qm {

// The mark of a birthday of one who has died, before the name: the wall calendar's.
inline constexpr const char* kDeadBirthdayMark = "* ";

// Whether the entry is the birthday of one known to have died: its outputs say so.
bool IsDeadBirthday(Occasion occasion, const FamilyEntry& entry);

// Whether the entry is the wedding of a marriage that has ended (family/list_rules.h): its
// outputs tell a past wedding, never an anniversary.
bool HasEnded(Occasion occasion, const FamilyEntry& entry);

std::string RecurringSummary(Occasion occasion, const FamilyEntry& entry);
// The summary of a yearly event, which stands for every year alike: the recurring text, or the
// past wedding of a marriage that has ended, whenever it ended.
std::string YearlySummary(Occasion occasion, const FamilyEntry& entry);
std::string OccurrenceSummary(Occasion occasion, const FamilyEntry& entry,
                              const Occurrence& occurrence);

// A person as the summaries and the wall calendar name them: the display name, or "RIN 12"
// ("record I12" of a GEDCOM file) for a record without one ("Unknown" for a spouse not
// recorded).
std::string PersonLabel(const FamilyMember& member);
// Whether two spouses are named as a couple, given names first and one surname after ("Karl and
// Anna MÜLLER"): both recorded, both with given names, the same surname.
bool NamedAsCouple(const FamilyMember& first, const FamilyMember& second);

// The date's year as it stands: "1851", or "1851/1852" for a double-dated one.
std::string YearText(const FamilyEntry& entry);

// The name, or both spouses' names joined by " and " ("Unknown" for one not recorded).
std::string EntryNames(const FamilyEntry& entry);

// The date as the lists show it, without the blanks in front: "ABT  10 Feb 1851/ 1852".
std::string ShownDate(const FamilyEntry& entry);

// The date and record in words: "Born 12 March, year unknown; record 2",
// "Married about 2 January 1977; record 1", "Died 29 February 2000/2001; record 10"; the
// birthday of one who has died says so: "Born 15 March 1904, died 1904; record 5", "Born 4
// July, year unknown, since died; record 4" (no plain year of death); so does the wedding of a
// marriage that has ended: "Married 4 March 1973, until 1999; record F1", "Married 4 March
// 1973, divorced; record F2", "Married 4 March 1973, since ended; record F3" (a death without a
// year).
std::string DateInWords(Occasion occasion, const FamilyEntry& entry);

// "(29 Feb)": the day as stored, for an occurrence moved to its month's last day.
std::string StoredDayHint(const FamilyEntry& entry);

}  // namespace qm
