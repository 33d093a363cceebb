// Several lists of one database shown as one, in date order: their entries by calendar key
// (month, day, year) and their occurrences by day; where two tie, the lists' order. Each list
// keeps its own order and its own rules; only the merging is here.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "family/family_list.h"

namespace qm {

// Calls each(list, index) for every entry of every list (list the position in lists, index the
// entry's in its list), in date order.
void ForEachEntryInDateOrder(const std::vector<const FamilyList*>& lists,
                             const std::function<void(size_t list, size_t index)>& each);

// The occurrences of every list from `from` to `to` (both included), in date order. Keeps one
// occurrence of each list at a time; the lists must outlive the walk.
class MergedOccurrenceWalk {
 public:
  MergedOccurrenceWalk(const std::vector<const FamilyList*>& lists, CalendarDate from,
                       CalendarDate to);

  // The next occurrence and the position of its list; false when there is none left.
  bool Next(size_t& list, Occurrence& occurrence);

 private:
  std::vector<FamilyOccurrences> walks_;
  std::vector<Occurrence> pending_;
  std::vector<bool> hasPending_;
};

}  // namespace qm
