// Several lists of one database shown as one, in date order: their entries by calendar key
// (month, day, year) and their occurrences by day; where two tie, the lists' order. Each list
// keeps its own order and its own rules; only the merging is here.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "family/family_list.h"
#include "host/parallel/parallel_in_order.h"

namespace qm {

// How the texts of a list's entries are made: on how many threads, in batches of how many
// entries (a batch is one item of ParallelInOrder, its text written whole).
struct BatchPlan {
  unsigned threads = 1;     // 1: everything on the calling thread
  size_t batchSize = 1024;  // entries a batch, at least 1
};
// Fewer entries than this are written on the calling thread: the threads would cost more than
// they save.
inline constexpr size_t kFewestEntriesForThreads = 20000;

// Calls each(list, index) for every entry of every list (list the position in lists, index the
// entry's in its list), in date order.
void ForEachEntryInDateOrder(const std::vector<const FamilyList*>& lists,
                             const std::function<void(size_t list, size_t index)>& each);

// Writes to out the text make(list, index, text) appends for every entry of every list, in date
// order, as ForEachEntryInDateOrder takes them. Where every list's source reads concurrently
// the texts are made on several threads (host/parallel/parallel_in_order.h), as many as
// the entries' number pays for, or as plan says; plan is for the tests. make must then be safe to
// call from several threads at once. A failure in make is thrown here, with nothing written of
// the entries from the batch it came in.
using MakeEntryText = std::function<void(size_t list, size_t index, std::string& text)>;
void WriteEntriesInDateOrder(const std::vector<const FamilyList*>& lists, const MakeEntryText& make,
                             std::ostream& out, const std::optional<BatchPlan>& plan = {});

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
