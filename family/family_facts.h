// What a reader of a database gives the list rules (family/list_rules.h): its people and couples
// in the order it read them, each as the neutral facts the rules decide by, and each entry's
// words (family/family_entry.h) when a list writes it. A reader fills these facts and nothing
// else: which records a list admits, the limits, the counting of years, the end of a marriage
// and the order are the rules'. The readers are family/paf/ (a PAF 2.x database) and
// family/gedcom/ (a GEDCOM file).
//
// A record is named by its position among the reader's records of its kind, from 0, in the
// order read: a PAF RIN or MRIN less one, a GEDCOM record's place in the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "family/family_entry.h"
#include "lists/list_settings.h"

namespace qm {

// The kind of database the facts come from, where the rules differ on purpose
// (family/list_rules.h: CurrentMarriages).
enum class FactsFormat { kPaf, kGedcom };

// A person: the PAF mark, the birth and whether a death is known, with the dates' numbers (0
// where not given; all 0 for a date not recorded), and the sex. The names are the entry's
// (FamilyFacts::Entry), read only when a list writes it or a filter asks.
struct PersonFacts {
  char mark = ' ';  // PAF's mark of the record; blank where the database has none
  CountedDate birth;
  bool deathRecorded = false;  // a death known in any form, dated or not
  CountedDate death;           // its numbers; all 0 where it gives none
  Sex sex = Sex::kUnknown;     // as recorded; a PAF 2.x database records none
};

// A couple: the PAF mark, the marriage, the spouses, and a divorce or annulment recorded.
struct CoupleFacts {
  char mark = ' ';
  CountedDate marriage;
  // The spouses' positions among the people, in record order; none for a spouse not recorded.
  std::array<std::optional<size_t>, 2> spouses;
  Separation separation = Separation::kNone;
  CountedDate separationDate;
};

class FamilyFacts {
 public:
  virtual ~FamilyFacts() = default;

  virtual FactsFormat format() const = 0;
  virtual size_t PersonCount() const = 0;
  virtual size_t CoupleCount() const = 0;
  virtual PersonFacts Person(size_t position) const = 0;
  virtual CoupleFacts Couple(size_t position) const = 0;

  // The entry of a list of kind for the record at position (a person, or a couple for the
  // marriage lists), read in full: its record, the listed date (the birth; the death for the
  // deaths), its people with their names and deaths, a couple's separation. Its end is the
  // rules'.
  virtual FamilyEntry Entry(ListKind kind, size_t position) const = 0;
  // Reads what Entry() reads but the names, and forgets it: a database that fails in Entry()
  // fails here.
  virtual void CheckEntry(ListKind kind, size_t position) const = 0;
  // The record number an occurrence of that entry gives (family/occurrences.h: Occurrence).
  virtual int32_t RecordNumber(ListKind kind, size_t position) const = 0;
  // Asks the memory for what Entry() will read a few entries on (its record, then its texts).
  virtual void Prefetch(ListKind, size_t /*position*/, bool /*texts*/) const {}
  // Whether every call may come from several threads at once: facts read only from memory that
  // nothing changes. Not those read through the program's files.
  virtual bool ConcurrentReads() const { return false; }
};

}  // namespace qm
