// A ring of text buffers, one for each batch in flight: a thread takes the next batch when the
// batch as many places back has been written, makes its text in the ring's buffer for it, and
// the calling thread writes the buffers round the ring as they become ready.
#include "host/common/ordered_batches.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qm {

namespace {

class OrderedBatches {
 public:
  OrderedBatches(size_t count, const BatchPlan& plan,
                 const std::function<void(size_t, size_t, std::string&)>& make)
      : count_(count),
        batchSize_(std::max<size_t>(plan.batchSize, 1)),
        batches_((count + batchSize_ - 1) / batchSize_),
        ring_(size_t{plan.threads} * 2),
        make_(make) {}

  // False, with nothing done, when not one thread could be started.
  bool Run(unsigned threads, const std::function<void(std::string_view)>& write) {
    std::vector<std::thread> workers;
    workers.reserve(threads);
    // A system that gives fewer threads (a limit on processes) has the work shared among those.
    try {
      for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      if (workers.empty()) return false;
    }
    try {
      WriteAll(write);
    } catch (...) {
      Stop(std::current_exception());
    }
    for (std::thread& worker : workers) worker.join();
    if (failure_) std::rethrow_exception(failure_);
    return true;
  }

 private:
  struct Slot {
    std::string text;
    bool ready = false;
  };

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      taken_.wait(lock, [this] {
        return stopped_ || next_ >= batches_ || next_ < written_ + ring_.size();
      });
      if (stopped_ || next_ >= batches_) return;
      const size_t batch = next_++;
      Slot& slot = ring_[batch % ring_.size()];
      lock.unlock();
      // The slot is this thread's alone until it is marked ready.
      try {
        slot.text.clear();
        const size_t begin = batch * batchSize_;
        make_(begin, std::min(begin + batchSize_, count_), slot.text);
      } catch (...) {
        Stop(std::current_exception());
        return;
      }
      lock.lock();
      slot.ready = true;
      made_.notify_all();
    }
  }

  void WriteAll(const std::function<void(std::string_view)>& write) {
    for (size_t batch = 0; batch < batches_; ++batch) {
      Slot& slot = ring_[batch % ring_.size()];
      {
        std::unique_lock lock(mutex_);
        made_.wait(lock, [&] { return stopped_ || slot.ready; });
        if (stopped_) return;
      }
      write(slot.text);
      std::lock_guard lock(mutex_);
      slot.ready = false;
      ++written_;
      taken_.notify_all();
    }
  }

  // The first failure is the one thrown; every thread stops at its next batch.
  void Stop(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failure);
    stopped_ = true;
    taken_.notify_all();
    made_.notify_all();
  }

  const size_t count_;
  const size_t batchSize_;
  const size_t batches_;
  std::vector<Slot> ring_;
  const std::function<void(size_t, size_t, std::string&)>& make_;

  std::mutex mutex_;
  std::condition_variable taken_;  // a slot freed, or stopped
  std::condition_variable made_;   // a batch made, or stopped
  size_t next_ = 0;                // the next batch to take
  size_t written_ = 0;             // the batches written
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

unsigned WriterThreads(size_t count, bool concurrent) {
  if (!concurrent || count < kFewestItemsForThreads) return 1;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostWriterThreads);
}

void MakeInOrder(size_t count, const BatchPlan& plan,
                 const std::function<void(size_t begin, size_t end, std::string& text)>& make,
                 const std::function<void(std::string_view text)>& write) {
  const size_t batchSize = std::max<size_t>(plan.batchSize, 1);
  if (plan.threads > 1 && count > batchSize &&
      OrderedBatches(count, plan, make).Run(plan.threads, write)) {
    return;
  }
  std::string text;
  for (size_t begin = 0; begin < count; begin += batchSize) {
    text.clear();
    make(begin, std::min(begin + batchSize, count), text);
    write(text);
  }
}

}  // namespace qm
