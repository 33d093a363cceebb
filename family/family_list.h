// A command's list, as the modern front ends read it: its kind, the year its living lists count
// from, and its entries in list order from a source (family_source.h), each read in full, in
// UTF-8, when it is written. The sources are the readers' (family/paf/, family/gedcom/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "family/family_entry.h"
#include "family/family_source.h"
#include "family/list_names.h"
#include "family/occurrences.h"

namespace qm {

// The occurrences of a stretch of days from a list, one after the other.
class FamilyOccurrences {
 public:
  explicit FamilyOccurrences(std::unique_ptr<OccurrenceCursor> cursor)
      : cursor_(std::move(cursor)) {}
  // The next occurrence; false when there is none left.
  bool Next(Occurrence& occurrence) { return cursor_->Next(occurrence); }

 private:
  std::unique_ptr<OccurrenceCursor> cursor_;
};

class FamilyList {
 public:
  FamilyList(ListKind kind, int16_t currentYear, std::unique_ptr<FamilySource> source)
      : kind_(kind), currentYear_(currentYear), source_(std::move(source)) {}

  ListKind kind() const { return kind_; }
  Occasion occasion() const { return InfoOf(kind_).occasion; }
  int16_t currentYear() const { return currentYear_; }
  size_t size() const { return source_->size(); }
  // Entry index's calendar key (lists/selection.h), which runs by month, day and year in list
  // order.
  int32_t Key(size_t index) const { return source_->Key(index); }

  // Entry index (from 0), read in full from the database.
  FamilyEntry Entry(size_t index) const { return source_->Entry(index); }

  // Reads the records of entry index as Entry() does and forgets them: a database that fails in
  // Entry() fails here, before anything of the list is written. The names are not read: they
  // come from the database in memory, where a name read cannot fail.
  void CheckEntry(size_t index) const { source_->CheckEntry(index); }
  // CheckEntry for every entry.
  void CheckEntries() const {
    for (size_t index = 0; index < size(); ++index) CheckEntry(index);
  }

  // The occurrences from `from` to `to`, both included, with what each counts
  // (family/occurrences.h).
  FamilyOccurrences Occurrences(CalendarDate from, CalendarDate to) const {
    return FamilyOccurrences(source_->Occurrences(from, to));
  }
  // Entry index's next occurrence on or after from, with what it counts.
  Occurrence NextOccurrence(size_t index, CalendarDate from) const {
    return source_->NextOccurrence(index, from);
  }
  // Whether Entry() and NextOccurrence() may be called from several threads at once.
  bool ConcurrentReads() const { return source_->ConcurrentReads(); }

 private:
  ListKind kind_;
  int16_t currentYear_;
  std::unique_ptr<FamilySource> source_;
};

}  // namespace qm
