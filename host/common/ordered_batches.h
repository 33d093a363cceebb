// Work cut into batches that several threads make text of, written one after the other in the
// batches' order, as one thread would have written them: a writer of a million entries spends
// its time making each entry's text, which threads can share, while the output itself must come
// in order.
//
// The batches in flight are bounded (twice the threads), so the memory held is that of a few
// batches whatever the size of the whole. A failure in a batch's making (an exception) stops the
// threads: no batch after it is written, and it is thrown again on the calling thread once every
// thread has ended; nothing is written of the batch that failed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

struct BatchPlan {
  unsigned threads = 1;     // 1: everything on the calling thread
  size_t batchSize = 1024;  // items a batch, at least 1
};

// The threads for count items: the machine's (at most kMostWriterThreads), or 1 where the items
// are too few to pay for the threads or where the items cannot be made concurrently.
inline constexpr unsigned kMostWriterThreads = 8;
inline constexpr size_t kFewestItemsForThreads = 20000;
unsigned WriterThreads(size_t count, bool concurrent);

// Calls make(begin, end, text) for each batch [begin, end) of the items 0 to count - 1, text empty
// at the call, on plan.threads threads of its own (fewer where the system gives fewer; on the
// calling thread when 1, or none), and write(text) on the calling thread for each batch in order.
// make must be safe to call from several threads at once; write is never called concurrently.
void MakeInOrder(size_t count, const BatchPlan& plan,
                 const std::function<void(size_t begin, size_t end, std::string& text)>& make,
                 const std::function<void(std::string_view text)>& write);

}  // namespace qm
