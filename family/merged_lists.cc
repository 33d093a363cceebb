// A merge of sorted sequences, one place kept in each: the lists are few (one to five).
#include "family/merged_lists.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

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

void WriteEntriesInDateOrder(const std::vector<const FamilyList*>& lists, const MakeEntryText& make,
                             std::ostream& out, const std::optional<BatchPlan>& plan) {
  // One list is in date order already; several are merged once into the places of their
  // entries, which the batches are cut from.
  struct Place {
    uint32_t list;
    uint32_t index;
  };
  std::vector<Place> places;
  size_t count = lists.front()->size();
  if (lists.size() > 1) {
    count = 0;
    for (const FamilyList* list : lists) count += list->size();
    places.reserve(count);
    ForEachEntryInDateOrder(lists, [&](size_t list, size_t index) {
      places.push_back({static_cast<uint32_t>(list), static_cast<uint32_t>(index)});
    });
  }
  const bool concurrent = std::all_of(
      lists.begin(), lists.end(), [](const FamilyList* list) { return list->ConcurrentReads(); });
  BatchPlan chosen = plan.value_or(BatchPlan{ThreadsFor(count, kFewestEntriesForThreads)});
  if (!concurrent) chosen.threads = 1;
  const size_t batchSize = std::max<size_t>(chosen.batchSize, 1);
  ParallelInOrder<std::string>((count + batchSize - 1) / batchSize, chosen.threads,
                               [&](size_t batch) {
                                 std::string text;
                                 for (size_t position = batch * batchSize;
                                      position < std::min(count, (batch + 1) * batchSize);
                                      ++position) {
                                   if (places.empty()) {
                                     make(0, position, text);
                                   } else {
                                     make(places[position].list, places[position].index, text);
                                   }
                                 }
                                 return text;
                               },
                               [&](size_t, const std::string& text) {
                                 out.write(text.data(), static_cast<std::streamsize>(text.size()));
                                 return true;
                               });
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
