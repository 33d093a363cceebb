// The one way the program runs work on several threads: items made side by side, taken one
// after the other in their order on the calling thread, as one thread would have taken them.
// The GEDCOM reader (its parts, its families' spouses), a list's choice of entries and the
// writers' rows all go this way, with one limit of threads and one fallback.
//
// What may run on a worker thread (make):
//   - reading what no thread changes while the work runs (a finished tree, a file's bytes
//     through pread(2), a list already chosen), and writing only the item's own result;
//   - no output, no warning, no counter or cache shared with another item: whatever must
//     come in order (the output, the warnings, a join) is done by take, on the calling thread;
//   - no locale, gettext or iconv state changed, no signal, no terminal, no fork.
// A make that throws (out of memory) stops the work: no item after the failed one is taken, and
// the exception is thrown again on the calling thread once every worker has ended.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qm {

// More threads than this gain nothing on the work above (a reader's parts, rows of text): the
// calling thread's taking in order is the bound beyond it.
inline constexpr unsigned kMostThreads = 8;

// The processors this process may run on: its affinity mask (taskset, cpusets), lessened by a
// CPU quota of its control group (cgroup v2 cpu.max, rounded up); 1 at least.
unsigned UsableProcessors();

// The threads for count items: 1 below fewest (too few to pay for the threads), else the usable
// processors, kMostThreads at most.
unsigned ThreadsFor(size_t count, size_t fewest);

// The ring: how many items may be made and not yet taken (twice the threads), which bounds the
// memory the results in flight hold.
inline size_t ItemsInFlight(unsigned threads) { return size_t{threads < 1 ? 1 : threads} * 2; }

// Calls make(item, slot) for each item from 0 to count - 1 on threads threads of its own, and
// take(item, slot) on the calling thread in the items' order; slot (below ItemsInFlight) is where
// the item's result lies until take returns. take returns false to stop: no item after it is
// taken. With threads 1, or where the system starts no thread, everything runs on the calling
// thread, make(item) then take(item).
void ForEachInOrder(size_t count, unsigned threads,
                    const std::function<void(size_t item, size_t slot)>& make,
                    const std::function<bool(size_t item, size_t slot)>& take);

// The same with each item's result a value: make(item) gives it, take(item, result) is given it.
template <typename Result, typename Make, typename Take>
void ParallelInOrder(size_t count, unsigned threads, const Make& make, const Take& take) {
  std::vector<std::optional<Result>> ring(ItemsInFlight(threads));
  ForEachInOrder(
      count, threads, [&](size_t item, size_t slot) { ring[slot].emplace(make(item)); },
      [&](size_t item, size_t slot) {
        const bool more = take(item, std::move(*ring[slot]));
        ring[slot].reset();
        return more;
      });
}

}  // namespace qm
