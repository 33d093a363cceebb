// Items made on several threads and taken in order: what one thread takes, the items in flight
// bounded, a stop or a failure ending the work with nothing taken after it, and the threads
// following the processors the process may use.
#include "host/parallel/parallel_in_order.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace qm {
namespace {

// The item's number and a blank; some items take longer, so that they end out of order.
std::string Number(size_t item) {
  if (item % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return std::to_string(item) + ' ';
}

std::string Numbers(size_t count) {
  std::string text;
  for (size_t item = 0; item < count; ++item) text += std::to_string(item) + ' ';
  return text;
}

TEST(ParallelInOrderTest, TakesTheItemsInOrder) {
  for (const size_t count : {0, 1, 2, 17, 1000}) {
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(std::to_string(count) + " items, " + std::to_string(threads) + " threads");
      std::string taken;
      size_t next = 0;
      ParallelInOrder<std::string>(count, threads, Number,
                                   [&](size_t item, const std::string& text) {
                                     EXPECT_EQ(item, next++);
                                     taken += text;
                                     return true;
                                   });
      EXPECT_EQ(taken, Numbers(count));
    }
  }
}

TEST(ParallelInOrderTest, HoldsAtMostTwiceTheThreadsItems) {
  constexpr unsigned kThreads = 4;
  std::atomic<size_t> made = 0;
  std::atomic<size_t> taken = 0;
  std::atomic<size_t> mostHeld = 0;
  ParallelInOrder<std::string>(
      1000, kThreads,
      [&](size_t item) {
        const size_t held = ++made - taken;
        size_t most = mostHeld;
        while (held > most && !mostHeld.compare_exchange_weak(most, held)) {
        }
        return Number(item);
      },
      [&](size_t, const std::string&) {
        // The taker is slow: the threads run ahead of it as far as they may.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        ++taken;
        return true;
      });
  EXPECT_EQ(taken, 1000u);
  EXPECT_GT(mostHeld, 1u);
  EXPECT_LE(mostHeld, ItemsInFlight(kThreads));
}

TEST(ParallelInOrderTest, StopsWhereTakeSaysSoOrAMakeFails) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::string taken;
    ParallelInOrder<std::string>(1000, threads, Number, [&](size_t item, const std::string& text) {
      taken += text;
      return item < 9;
    });
    EXPECT_EQ(taken, Numbers(10));

    taken.clear();
    auto make = [](size_t item) {
      if (item == 50) throw std::runtime_error("item 50");
      return Number(item);
    };
    EXPECT_THROW(ParallelInOrder<std::string>(1000, threads, make,
                                              [&](size_t, const std::string& text) {
                                                taken += text;
                                                return true;
                                              }),
                 std::runtime_error);
    // What was taken is the items before the one that failed, or fewer.
    EXPECT_EQ(taken, Numbers(50).substr(0, taken.size()));
    if (threads == 1) {
      EXPECT_EQ(taken, Numbers(50));
    }
  }
}

TEST(ParallelInOrderTest, AFailureInTakeStopsTheThreads) {
  size_t takes = 0;
  EXPECT_THROW(ParallelInOrder<std::string>(100000, 4, Number,
                                            [&](size_t, const std::string&) -> bool {
                                              if (++takes == 3) throw std::runtime_error("full");
                                              return true;
                                            }),
               std::runtime_error);
  EXPECT_EQ(takes, 3u);
}

TEST(ParallelInOrderTest, ThreadsFollowTheProcessorsThisProcessMayUse) {
  EXPECT_EQ(ThreadsFor(10, 100), 1u);
  const unsigned many = ThreadsFor(1000, 100);
  EXPECT_GE(many, 1u);
  EXPECT_LE(many, kMostThreads);
  // Under taskset -c 0 (here: a thread bound to one processor) there is one processor to use,
  // whatever the machine has.
  unsigned bound = 0;
  std::thread([&bound] {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    bound = UsableProcessors();
  }).join();
  EXPECT_EQ(bound, 1u);
}

}  // namespace
}  // namespace qm
