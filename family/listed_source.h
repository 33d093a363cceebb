// A family source whose list lies in the list core's arrays (lists/list_entries.h), in list
// order: its keys, and its occurrences from the list core's walk (lists/occurrences.h), each given
// its entry's record. What a source of this kind adds is how an entry counts and which record it
// is; a GEDCOM file's (family/gedcom/gedcom_source.h) is one.
#pragma once

#include <memory>

#include "family/family_source.h"
#include "lists/list_entries.h"

namespace qm {

class ListedSource : public FamilySource {
 public:
  size_t size() const override { return listed_.size(); }
  int32_t Key(size_t index) const override { return listed_.keys()[index]; }
  std::unique_ptr<OccurrenceCursor> Occurrences(CalendarDate from, CalendarDate to) const override;
  Occurrence NextOccurrence(size_t index, CalendarDate from) const override;

 protected:
  // What entry index counts on a day it falls on, by the family layer's rule.
  virtual CountOfEntry Count() const = 0;
  // The record number of entry index: a RIN or MRIN, or another database's number.
  virtual int32_t RecordOf(size_t index) const = 0;

  ListEntries listed_;  // in list order; each entry's record the source's own index of it
};

}  // namespace qm
