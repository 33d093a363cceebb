// A merge of sorted sequences, one place kept in each: the lists are few (one to five).
#include "family/merged_lists.h"

#include <chrono>

namespace qm {

void ForEachEntryInDateOrder(const std::vector<const FamilyList*>& lists,
                             const std::function<void(size_t list, size_t index)>& each) {
  std::vector<size_t> next(lists.size(), 0);
  for (;;) {
    size_t chosen = lists.size();
    for (size_t list = 0; list < lists.size(); ++list) {
      if (next[list] >= lists[list]->size()) continue;
      // The calendar keys order by month, day and year.
      if (chosen == lists.size() ||
          lists[list]->Key(next[list]) < lists[chosen]->Key(next[chosen])) {
        chosen = list;
      }
    }
    if (chosen == lists.size()) return;
    each(chosen, next[chosen]++);
  }
}

MergedOccurrenceWalk::MergedOccurrenceWalk(const std::vector<const FamilyList*>& lists,
                                           CalendarDate from, CalendarDate to)
    : pending_(lists.size()), hasPending_(lists.size(), false) {
  walks_.reserve(lists.size());
  for (const FamilyList* list : lists) walks_.push_back(list->Occurrences(from, to));
  for (size_t list = 0; list < walks_.size(); ++list) {
    hasPending_[list] = walks_[list].Next(pending_[list]);
  }
}

bool MergedOccurrenceWalk::Next(size_t& list, Occurrence& occurrence) {
  size_t chosen = walks_.size();
  for (size_t candidate = 0; candidate < walks_.size(); ++candidate) {
    if (!hasPending_[candidate]) continue;
    if (chosen == walks_.size() || std::chrono::sys_days{pending_[candidate].day} <
                                       std::chrono::sys_days{pending_[chosen].day}) {
      chosen = candidate;
    }
  }
  if (chosen == walks_.size()) return false;
  list = chosen;
  occurrence = pending_[chosen];
  hasPending_[chosen] = walks_[chosen].Next(pending_[chosen]);
  return true;
}

}  // namespace qm
