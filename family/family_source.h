// Where a family list's entries come from: the entries of one list already chosen and in list
// order, by the list rules (family/list_rules.h: MakeFamilySource) over a reader's facts.
//
// Entry(), CheckEntry() and the occurrences may read the database: their failures are the
// reader's own (the program's RunErrors for PAF), which the caller turns into its messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "family/family_entry.h"
#include "family/occurrences.h"

namespace qm {

// The occurrences of a stretch of days, one after the other (family/occurrences.h).
class OccurrenceCursor {
 public:
  virtual ~OccurrenceCursor() = default;
  // The next occurrence; false when there is none left.
  virtual bool Next(Occurrence& occurrence) = 0;
};

class FamilySource {
 public:
  virtual ~FamilySource() = default;

  virtual size_t size() const = 0;
  // Entry index's calendar key (family/list_rules.h: ListKey), in list order.
  virtual int32_t Key(size_t index) const = 0;
  // Entry index (from 0), read in full.
  virtual FamilyEntry Entry(size_t index) const = 0;
  // Reads what Entry() reads of entry index but the names, and forgets it: a database that fails
  // in Entry() fails here.
  virtual void CheckEntry(size_t index) const = 0;
  // Every occurrence from `from` to `to`, both included, in date order and on one day in list
  // order, with what each counts by the list's rule.
  virtual std::unique_ptr<OccurrenceCursor> Occurrences(CalendarDate from,
                                                        CalendarDate to) const = 0;
  // Entry index's next occurrence on or after from, with what it counts.
  virtual Occurrence NextOccurrence(size_t index, CalendarDate from) const = 0;
  // Whether Entry() and NextOccurrence() may be called from several threads at once: a source
  // that reads only what it holds in memory and never changes it. Not one that reads through
  // the program's files.
  virtual bool ConcurrentReads() const { return false; }
};

}  // namespace qm
