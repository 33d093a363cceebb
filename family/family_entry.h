// An entry of a family list as every modern output reads it, whatever kind of database it comes
// from: the record it is (a PAF RIN or MRIN, or a GEDCOM record's xref), its date in numbers
// and as the lists show it, and its people with their names in UTF-8. Nothing here is of one
// database's own layout: a reader (family/family_facts.h) fills it, and the list's rules
// (family/list_rules.h) add how a marriage ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "family/occurrences.h"
#include "family/sex.h"

namespace qm {

// How a date's year is meant. A date without a year is kExact: no word goes with it.
enum class DateQualifier { kExact, kBefore, kAbout, kAfter };

// A divorce or an annulment recorded for a couple (GEDCOM's DIV, ANUL).
enum class Separation : uint8_t { kNone, kDivorce, kAnnulment };

// How a marriage ended, as the lists tell it (family/list_rules.h: EndOfMarriage).
struct MarriageEnd {
  enum Why : uint8_t { kNotEnded, kDeath, kDivorce, kAnnulment };
  Why why = kNotEnded;
  int year = 0;  // the year it ended, 0 where it is not known
};

// One person of an entry, in UTF-8. A spouse not recorded (RIN 0) is "Unknown".
struct FamilyMember {
  int32_t rin = 0;         // the person's record, 0 for a spouse not recorded
  std::string recordId;    // a GEDCOM person's xref without its @s, "" for a PAF one
  std::string givenNames;  // the given names as the display name has them, "" for none
  std::string surname;     // in capitals, accented letters too
  std::string name;        // the display name: given names, blank, surname, no trailing blanks
  Sex sex = Sex::kUnknown;
  bool deathRecorded = false;  // a death is recorded, dated or not
  // The recorded death's numbers, all 0 where none is recorded or it gives no year (a status
  // word): what the anniversaries' counting reads.
  CountedDate deathDate;
};

struct FamilyEntry {
  int32_t record = 0;  // RIN, or MRIN for the anniversary lists
  // A GEDCOM record's xref without its @s ("I0042", "PARENTS"), which the outputs name it by
  // in place of record; "" for a PAF one.
  std::string recordId;
  // The record's own lasting identity (a GEDCOM UID or _UID, as a calendar UID may hold it),
  // which another program's renumbering keeps; "" for none.
  std::string uid;
  // The listed date as the database stores it (PAF: its four bytes), for what must change when
  // the date does (a calendar event's identifier).
  std::string storedDate;
  std::string dateText;                             // as the lists show it, leading blank included
  int day = 0;                                      // 1-31
  int month = 0;                                    // 1-12
  int year = 0;                                     // Gregorian; 0: not given
  int secondYear = 0;                               // the second year ("1851/1852"), 0 for none
  DateQualifier qualifier = DateQualifier::kExact;  // of the year
  std::vector<FamilyMember> people;  // the person, or the two spouses in record order
  // A couple's: a divorce or annulment recorded, and its date's numbers (0s for none).
  Separation separation = Separation::kNone;
  CountedDate separationDate;
  // A couple's marriage's end, from the above and the spouses' deaths, by the list's rules.
  MarriageEnd end;
  // Who the person or the couple is to the home person, in words ("grandmother", "your
  // parents"); "" where no home person is given or no link reaches them.
  std::string relation;
};

// The record as the outputs name it: the xref of a GEDCOM record, else its number.
inline std::string RecordName(const FamilyEntry& entry) {
  return entry.recordId.empty() ? std::to_string(entry.record) : entry.recordId;
}
inline std::string RecordName(const FamilyMember& member) {
  return member.recordId.empty() ? std::to_string(member.rin) : member.recordId;
}

// The numbers of the entry's date that the counting rule reads (family/occurrences.h).
inline CountedDate ListedDate(const FamilyEntry& entry) {
  return {entry.day, entry.month, entry.year, entry.secondYear,
          entry.year != 0 && entry.qualifier == DateQualifier::kExact};
}

}  // namespace qm
