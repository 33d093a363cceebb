// The rules of the lists, once for every kind of database: which records a list admits, the
// limits, the counting of years, the end of a marriage and the order. They read only the neutral
// facts a reader gives (family/family_facts.h); the interactive program keeps its own specified
// walk and sort (lists/selection.h), whose limits' constants these share.
//
// Which records a list admits (a date admits when it gives a day and a month; the years are
// counted by year number from the policy's current year):
//   all birthdays          the birth's date, of a person whose PAF mark is not "D"
//   living birthdays       that date with a year at most livingLimit years back, of one whose
//                          mark is not "D" and of whom no death is known
//   all marriages          the marriage's date, of a couple whose mark is not "D" or "d"
//   current marriages      that date with a year at most marriageLimit years back, of a couple
//                          whose mark is blank, "N" or "n", and as CurrentMarriages says
//   deaths                 the death's date, of one whose death is known and mark not "D"
// A GEDCOM record has no mark: it is blank.
//
// The order, of every list, the commands' and the wall calendar's: by month, day and year, and
// entries of one date in the order their records were read (a PAF database's by record number,
// a GEDCOM file's as the file has them).
//
// A marriage has ended when a spouse's death is known (in any form, dated or not) or a divorce
// or annulment is recorded. It had ended by a day when an end without a date is recorded, or a
// dated end is known to be before the day (by its year, then its month and day where given; an
// end on the day itself, or in its year or month with the day unknown, is not). Told as
// EndOfMarriage says: a divorce or annulment first, else the first spouse's death with a year.
//
// What an occurrence counts (countedYears), for a date with a counting year (family/
// occurrences.h: CountingYear) at least one year before the occurrence:
//   birthdays        the age reached, when no death is known and the age is at most livingLimit
//   anniversaries    the years married, when the marriage had not ended by the day and the
//                    years are at most marriageLimit
//   death dates      the years since the death
// Otherwise 0: the writer then says what is known (the year, how long ago, how it ended).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "family/family_facts.h"
#include "family/family_source.h"
#include "lists/list_settings.h"
#include "lists/selection.h"

namespace qm {

// Where the formats differ on purpose: which couples the current marriages list holds.
enum class CurrentMarriages {
  // A PAF 2.x database's, as its own program lists them: a couple of whom at least one spouse
  // has no death recorded (a spouse not recorded has none).
  kOneSpouseLiving,
  // A GEDCOM file's: a couple with no divorce or annulment of whom neither spouse is known
  // to have died.
  kNoEndKnown,
};

// The current marriages' rule of a format.
CurrentMarriages CurrentMarriagesOf(FactsFormat format);

// What a list is, and the choices of whoever asks for it.
struct ListPolicy {
  ListKind kind = kAllBirthdays;
  int currentYear = 0;
  int livingLimit = kMaxLivingAge;        // the most years of age of the living lists
  int marriageLimit = kMaxMarriageYears;  // the most years of a marriage counted or current
  // Which records the list keeps, among those it admits: the position of a person (the lists of
  // people) or a couple (the marriage lists); all where empty.
  std::function<bool(const FamilyFacts& facts, size_t position)> keep;
  // Who the entry's person or couple is, in words (FamilyEntry::relation), by the record's
  // position; none where empty.
  std::function<std::string(const FamilyFacts& facts, size_t position)> relation;
};

// The policy of a list of kind counted from currentYear, with the default limits.
inline ListPolicy PolicyOf(ListKind kind, int currentYear) {
  ListPolicy policy;
  policy.kind = kind;
  policy.currentYear = currentYear;
  return policy;
}

// A spouse's death as the end of a marriage reads it.
struct SpouseDeath {
  bool recorded = false;
  CountedDate date;  // all 0 where it gives no year
};

// How a marriage ended, for its telling: a divorce or annulment recorded (with its year where
// given), else a spouse's death (the first dated one's year, or 0), else not ended.
MarriageEnd EndOfMarriage(Separation separation, const CountedDate& separationDate,
                          std::span<const SpouseDeath> spouses);

// Whether the marriage had ended by day, as above.
bool EndedBy(Separation separation, const CountedDate& separationDate,
             std::span<const SpouseDeath> spouses, CalendarDate day);

// The years since the listed date and what they count on day for the policy's list, before what
// a death or an end takes away.
OccurrenceCounts CountsOn(const ListPolicy& policy, const CountedDate& listed, CalendarDate day);

// The calendar key of a date (lists/selection.h), its year at most 9999.
int32_t ListKey(const CountedDate& date);

// The list of the policy over facts: the records admitted, in list order, each entry read in
// full when asked for and counted by the rules above. Failures are the reader's.
std::unique_ptr<FamilySource> MakeFamilySource(std::shared_ptr<const FamilyFacts> facts,
                                               ListPolicy policy);

}  // namespace qm
