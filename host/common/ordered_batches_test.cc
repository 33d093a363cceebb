// The batches made on several threads and written in order: the text as one thread makes it,
// the batches held at once bounded, and a failure thrown on the calling thread with nothing
// written after the batch that failed.
#include "host/common/ordered_batches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qm {
namespace {

// Each item's number and a blank; some batches take longer, so that they end out of order.
void MakeNumbers(size_t begin, size_t end, std::string& text) {
  if (begin % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  for (size_t item = begin; item < end; ++item) text += std::to_string(item) + ' ';
}

std::string Numbers(size_t count) {
  std::string text;
  MakeNumbers(0, count, text);
  return text;
}

TEST(OrderedBatchesTest, WritesTheBatchesInOrder) {
  struct Case {
    size_t count;
    BatchPlan plan;
  };
  const Case cases[] = {
      {0, {4, 3}},    {1, {4, 3}},       {2, {4, 3}},       {1000, {4, 3}},
      {1000, {8, 1}}, {999, {3, 10}},    {1000, {1, 7}},    {10, {4, 0}},
      {5, {4, 100}},  {4096, {2, 4096}}, {4097, {2, 4096}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.plan.threads) +
                 " threads, batches of " + std::to_string(c.plan.batchSize));
    std::string written;
    size_t writes = 0;
    MakeInOrder(c.count, c.plan, MakeNumbers, [&](std::string_view text) {
      written += text;
      ++writes;
    });
    EXPECT_EQ(written, Numbers(c.count));
    const size_t batch = std::max<size_t>(c.plan.batchSize, 1);
    EXPECT_EQ(writes, (c.count + batch - 1) / batch);
  }
}

TEST(OrderedBatchesTest, HoldsAtMostTwiceTheThreadsBatches) {
  constexpr unsigned kThreads = 4;
  std::atomic<size_t> taken = 0;
  std::atomic<size_t> written = 0;
  std::atomic<size_t> mostHeld = 0;
  MakeInOrder(
      2000, {kThreads, 2},
      [&](size_t begin, size_t end, std::string& text) {
        const size_t held = ++taken - written;
        size_t most = mostHeld;
        while (held > most && !mostHeld.compare_exchange_weak(most, held)) {
        }
        MakeNumbers(begin, end, text);
      },
      [&](std::string_view) {
        // The writer is slow: the threads run ahead of it as far as they may.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        ++written;
      });
  EXPECT_EQ(written, 1000u);
  EXPECT_GT(mostHeld, 1u);
  EXPECT_LE(mostHeld, 2 * kThreads);
}

TEST(OrderedBatchesTest, AFailureStopsTheWritingAndIsThrownAgain) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::string written;
    auto make = [](size_t begin, size_t end, std::string& text) {
      if (begin == 500) throw std::runtime_error("batch 50");
      MakeNumbers(begin, end, text);
    };
    EXPECT_THROW(
        MakeInOrder(1000, {threads, 10}, make, [&](std::string_view text) { written += text; }),
        std::runtime_error);
    // What was written is the batches before the one that failed, or fewer, whole.
    EXPECT_LE(written.size(), Numbers(500).size());
    EXPECT_EQ(written, Numbers(500).substr(0, written.size()));
    EXPECT_TRUE(written.empty() || written.back() == ' ');
    if (threads == 1) {
      EXPECT_EQ(written, Numbers(500));
    }
  }
}

TEST(OrderedBatchesTest, AFailureInTheWriterStopsTheThreads) {
  size_t writes = 0;
  EXPECT_THROW(MakeInOrder(100000, {4, 10}, MakeNumbers,
                           [&](std::string_view) {
                             if (++writes == 3) throw std::runtime_error("disk full");
                           }),
               std::runtime_error);
  EXPECT_EQ(writes, 3u);
}

TEST(OrderedBatchesTest, ThreadsOnlyForManyItemsMadeConcurrently) {
  EXPECT_EQ(WriterThreads(1000000, false), 1u);
  EXPECT_EQ(WriterThreads(kFewestItemsForThreads - 1, true), 1u);
  const unsigned many = WriterThreads(1000000, true);
  EXPECT_GE(many, 1u);
  EXPECT_LE(many, kMostWriterThreads);
}

}  // namespace
}  // namespace qm
