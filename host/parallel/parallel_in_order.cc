// A ring of slots, one for each item in flight: a worker takes the next item when the item as
// many places back has been taken, makes it into its slot, and the calling thread takes the slots
// round the ring as they become ready.
#include "host/parallel/parallel_in_order.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace qm {

namespace {

// The processors a quota of the process's control group amounts to (cpu.max "quota period",
// "max" for none), or 0 when there is none.
unsigned QuotaProcessors() {
  std::ifstream cgroup("/proc/self/cgroup");
  std::string line;
  std::string path;
  while (std::getline(cgroup, line)) {
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  }
  if (path.empty()) return 0;
  // A quota of a group above the process's limits it too: the smallest counts.
  unsigned fewest = 0;
  for (;;) {
    std::ifstream max("/sys/fs/cgroup" + path + "/cpu.max");
    std::string quota;
    long long period = 0;
    if (max >> quota >> period && quota != "max" && period > 0) {
      const long long allowed = std::stoll(quota);
      const auto processors = static_cast<unsigned>(std::max(1LL, (allowed + period - 1) / period));
      if (fewest == 0 || processors < fewest) fewest = processors;
    }
    if (path.empty() || path == "/") break;
    path.erase(path.find_last_of('/'));
  }
  return fewest;
}

class Ring {
 public:
  Ring(size_t count, unsigned threads, const std::function<void(size_t, size_t)>& make)
      : count_(count), ready_(ItemsInFlight(threads), false), make_(make) {}

  // False, with nothing done, when not one thread could be started.
  bool Run(unsigned threads, const std::function<bool(size_t, size_t)>& take) {
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    // A system that gives fewer threads (a limit on processes) has the work shared among those.
    try {
      for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      if (workers.empty()) return false;
    }
    try {
      TakeAll(take);
    } catch (...) {
      Stop(std::current_exception());
    }
    Stop(nullptr);
    workers.clear();  // joined
    if (failure_) std::rethrow_exception(failure_);
    return true;
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      freed_.wait(lock,
                  [this] { return stopped_ || next_ >= count_ || next_ < taken_ + ready_.size(); });
      if (stopped_ || next_ >= count_) return;
      const size_t item = next_++;
      const size_t slot = item % ready_.size();
      lock.unlock();
      // The slot is this thread's alone until it is marked ready.
      try {
        make_(item, slot);
      } catch (...) {
        Stop(std::current_exception());
        return;
      }
      lock.lock();
      ready_[slot] = true;
      made_.notify_all();
    }
  }

  void TakeAll(const std::function<bool(size_t, size_t)>& take) {
    for (size_t item = 0; item < count_; ++item) {
      const size_t slot = item % ready_.size();
      {
        std::unique_lock lock(mutex_);
        made_.wait(lock, [&] { return stopped_ || ready_[slot]; });
        if (stopped_) return;
      }
      const bool more = take(item, slot);
      std::lock_guard lock(mutex_);
      ready_[slot] = false;
      ++taken_;
      freed_.notify_all();
      if (!more) return;
    }
  }

  // The first failure is the one thrown; every worker stops before its next item.
  void Stop(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failure);
    stopped_ = true;
    freed_.notify_all();
    made_.notify_all();
  }

  const size_t count_;
  std::vector<bool> ready_;  // by slot, under mutex_
  const std::function<void(size_t, size_t)>& make_;

  std::mutex mutex_;
  std::condition_variable freed_;  // a slot taken, or stopped
  std::condition_variable made_;   // an item made, or stopped
  size_t next_ = 0;                // the next item to make
  size_t taken_ = 0;               // the items taken
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

unsigned UsableProcessors() {
  unsigned processors = 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    processors = static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  } else {
    processors = std::max(1U, std::thread::hardware_concurrency());
  }
  const unsigned quota = QuotaProcessors();
  return quota != 0 ? std::min(processors, quota) : processors;
}

unsigned ThreadsFor(size_t count, size_t fewest) {
  if (count < fewest) return 1;
  // Read once: the affinity and the quota of a process do not change under a command's run.
  static const unsigned usable = UsableProcessors();
  return std::min(usable, kMostThreads);
}

void ForEachInOrder(size_t count, unsigned threads,
                    const std::function<void(size_t item, size_t slot)>& make,
                    const std::function<bool(size_t item, size_t slot)>& take) {
  if (threads > 1 && count > 1 && Ring(count, threads, make).Run(threads, take)) return;
  for (size_t item = 0; item < count; ++item) {
    make(item, 0);
    if (!take(item, 0)) return;
  }
}

}  // namespace qm
