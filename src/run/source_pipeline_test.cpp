#include "run/source_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace colvane {
namespace {

// Counts the sources started and taken, to see how far the workers got ahead.
struct AheadCounter {
  std::atomic<size_t> started{0};
  std::atomic<size_t> taken{0};
  std::atomic<size_t> most_ahead{0};  // most sources started and not yet taken at once

  void Start() {
    const size_t ahead = ++started - taken;
    size_t seen = most_ahead;
    while (ahead > seen && !most_ahead.compare_exchange_weak(seen, ahead)) {
    }
  }
};

ReadAhead Limits(int workers, size_t sources, size_t bytes, size_t batch = 1) {
  ReadAhead limits;
  limits.workers = workers;
  limits.sources = sources;
  limits.bytes = bytes;
  limits.batch = batch;
  return limits;
}

TEST(SourcePipeline, SourcesFinishedOutOfOrderAreTakenInOrder) {
  constexpr size_t kCount = 200;
  for (const auto& [workers, batch] : {std::pair{1, 1}, {2, 1}, {8, 1}, {2, 16}, {8, 7}}) {
    SCOPED_TRACE(std::to_string(workers) + " workers, batches of " + std::to_string(batch));
    SourcePipeline pipeline(kCount, Limits(workers, 4 * workers * batch, 1 << 20, batch),
                            [](size_t index, AnalysedSource& slot, ReadRoom&) {
                              // Every third source takes longer, so that later ones finish first.
                              if (index % 3 == 0) {
                                std::this_thread::sleep_for(std::chrono::microseconds(200));
                              }
                              slot.report_name = std::to_string(index);
                              slot.text.buffer.assign(index % 50, 'x');
                            });
    EXPECT_EQ(pipeline.Workers(), workers == 1 ? 0u : static_cast<size_t>(workers));
    for (size_t index = 0; index < kCount; ++index) {
      const AnalysedSource& source = pipeline.Next();
      ASSERT_EQ(source.report_name, std::to_string(index));
      ASSERT_EQ(source.text.buffer.size(), index % 50);
    }
  }
}

TEST(SourcePipeline, WorkersStayWithinTheSlotsAndTheBytes) {
  constexpr size_t kFileBytes = 1000;
  struct Case {
    size_t slots;
    size_t bytes;
    size_t batch;
    size_t most_ahead;  // the run's next source, the budget's files, and one being read per worker
  };
  for (const Case& c :
       {Case{16, 100 * kFileBytes, 1, 16}, Case{16, 4 * kFileBytes, 1, 1 + 4 + 4},
        Case{16, 0, 1, 1}, Case{1, 100 * kFileBytes, 1, 1}, Case{16, 100 * kFileBytes, 4, 16},
        Case{32, 4 * kFileBytes, 8, 1 + 4 + 4}}) {
    SCOPED_TRACE(std::to_string(c.slots) + " slots, " + std::to_string(c.bytes) + " bytes, batch " +
                 std::to_string(c.batch));
    AheadCounter counter;
    SourcePipeline pipeline(300, Limits(4, c.slots, c.bytes, c.batch),
                            [&counter](size_t, AnalysedSource& slot, ReadRoom&) {
                              counter.Start();
                              slot.text.buffer.assign(kFileBytes, 'x');
                            });
    for (size_t index = 0; index < 300; ++index) {
      pipeline.Next();
      // A slow run, so that the workers fill whatever room they are given.
      if (index % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
      ++counter.taken;
    }
    EXPECT_LE(counter.most_ahead, c.most_ahead);
    if (c.bytes > 0 && c.slots > 1) {
      EXPECT_GE(counter.most_ahead, 2u) << "the workers never read ahead";
    }
  }
}

// A source read into room it reserved counts from then on: the workers read
// no more bytes at once than the budget holds, besides the source the run waits for.
TEST(SourcePipeline, ReadsThatAskForRoomStayWithinTheBytes) {
  constexpr size_t kFileBytes = 1000;
  for (size_t budget : {4 * kFileBytes, size_t{0}}) {
    SCOPED_TRACE(std::to_string(budget) + " bytes");
    AheadCounter counter;
    SourcePipeline pipeline(300, Limits(8, 64, budget, 2),
                            [&counter](size_t, AnalysedSource& slot, ReadRoom& room) {
                              if (!room.Reserve(kFileBytes)) return;
                              counter.Start();
                              slot.text.buffer.assign(kFileBytes, 'x');
                              std::this_thread::sleep_for(std::chrono::microseconds(50));
                            });
    for (size_t index = 0; index < 300; ++index) {
      pipeline.Next();
      // A slow run, so that the workers fill whatever room they are given.
      if (index % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
      ++counter.taken;
    }
    EXPECT_LE(counter.most_ahead, 1 + budget / kFileBytes);
  }
}

// Room in the budget goes to the sources in listing order: a later source
// that asks while an earlier one waits does not take the room before it,
// even where that room is enough for the later one and not for the earlier.
TEST(SourcePipeline, RoomGoesToTheEarliestSourceThatWaits) {
  std::atomic<bool> first_taken{false};
  std::atomic<bool> second_asks{false};
  std::atomic<bool> third_granted{false};
  auto until = [](const std::atomic<bool>& flag) {
    while (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  SourcePipeline pipeline(
      3, Limits(3, 8, 1000), [&](size_t index, AnalysedSource& slot, ReadRoom& room) {
        if (index == 0) slot.text.buffer.assign(700, 'x');  // held until the run lets it go
        if (index == 1) {
          until(first_taken);
          second_asks = true;
          EXPECT_TRUE(room.Reserve(500));  // 700 + 500: waits for the first to go
        }
        if (index == 2) {
          until(second_asks);
          // Time for the second to wait before the third asks.
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          EXPECT_TRUE(room.Reserve(200));  // 700 + 200 would fit
          third_granted = true;
        }
      });
  pipeline.Next();
  first_taken = true;
  until(second_asks);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(third_granted) << "the third source took room while the second waited for it";
  pipeline.Next();
  pipeline.Next();
  EXPECT_TRUE(third_granted);
}

TEST(SourcePipeline, AFailureReachesTheRunInItsTurn) {
  for (int workers : {1, 4}) {
    SourcePipeline pipeline(50, Limits(workers, 8, 1 << 20),
                            [](size_t index, AnalysedSource& slot, ReadRoom&) {
                              if (index == 5) throw std::runtime_error("no memory for source 5");
                              slot.report_name = std::to_string(index);
                            });
    for (size_t index = 0; index < 5; ++index)
      EXPECT_EQ(pipeline.Next().report_name, std::to_string(index));
    try {
      pipeline.Next();
      ADD_FAILURE() << "source 5 did not fail";
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "no memory for source 5");
    }
  }
}

TEST(SourcePipeline, StopEndsTheWorkersWithoutReadingTheRest) {
  std::atomic<size_t> produced{0};
  SourcePipeline pipeline(100'000, Limits(4, 16, 1 << 20),
                          [&produced](size_t, AnalysedSource&, ReadRoom&) { ++produced; });
  for (int i = 0; i < 3; ++i) pipeline.Next();
  pipeline.Stop();
  const size_t at_stop = produced;
  EXPECT_LE(at_stop, 3u + 16u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(produced, at_stop) << "a worker went on after Stop";
}

// A prefetch that tells the thread holding it which sources it covers.
struct HeldBatch final : PrefetchedFiles {
  static thread_local const HeldBatch* on_this_thread;
  HeldBatch(size_t first_source, size_t end_source, std::atomic<int>& alive_count)
      : first(first_source), end(end_source), alive(alive_count) {
    ++alive;
    on_this_thread = this;
  }
  ~HeldBatch() override {
    --alive;
    if (on_this_thread == this) on_this_thread = nullptr;
  }
  const size_t first;
  const size_t end;
  std::atomic<int>& alive;
};
thread_local const HeldBatch* HeldBatch::on_this_thread = nullptr;

// Each source is produced while the thread producing it holds the prefetch of
// its batch, made before any of the batch is read; none is held once the
// pipeline stops, part-way through a batch or at the end.
TEST(SourcePipeline, EachSourceIsReadUnderItsBatchsPrefetchAndNoneOutlivesAStop) {
  for (const auto& [workers, batch, taken] :
       {std::tuple{1, 1, 300}, {1, 16, 300}, {2, 16, 300}, {8, 7, 300}, {1, 16, 21}, {4, 16, 21}}) {
    SCOPED_TRACE(std::to_string(workers) + " workers, batches of " + std::to_string(batch) + ", " +
                 std::to_string(taken) + " taken");
    constexpr size_t kCount = 300;
    std::atomic<int> alive{0};
    std::atomic<size_t> prefetches{0};
    std::atomic<size_t> uncovered{0};
    {
      SourcePipeline pipeline(
          kCount, Limits(workers, 4 * workers * batch, 1 << 20, batch),
          [&](size_t index, AnalysedSource& slot, ReadRoom&) {
            const HeldBatch* held = HeldBatch::on_this_thread;
            if (held == nullptr || index < held->first || index >= held->end) ++uncovered;
            slot.report_name = std::to_string(index);
          },
          nullptr,
          [&](size_t first, size_t end) {
            ++prefetches;
            return std::make_unique<HeldBatch>(first, end, alive);
          });
      for (int index = 0; index < taken; ++index) {
        ASSERT_EQ(pipeline.Next().report_name, std::to_string(index));
      }
      pipeline.Stop();
      EXPECT_EQ(alive, 0);
    }
    EXPECT_EQ(uncovered, 0u);
    // The taker's own thread asks once for each batch it reaches.
    if (workers == 1) {
      EXPECT_EQ(prefetches, (static_cast<size_t>(taken) + batch - 1) / batch);
    }
  }
}

TEST(SourcePipeline, ReadAheadFollowsTheJobsAndTheFolder) {
  const ReadAhead chosen = RunReadAhead(0, 1000);
  EXPECT_GE(chosen.workers, 1);
  EXPECT_LE(chosen.workers, 8);
  EXPECT_EQ(RunReadAhead(1, 1000).workers, 1);
  EXPECT_EQ(RunReadAhead(16, 1000).workers, 16);
  EXPECT_EQ(RunReadAhead(8, 3).workers, 3) << "never more workers than files";
  EXPECT_EQ(RunReadAhead(8, 3).sources, 12u);
  EXPECT_EQ(RunReadAhead(8, 0).workers, 1);
  // A large folder is handed out in batches, with room for two a worker.
  const ReadAhead large = RunReadAhead(8, 20'000);
  EXPECT_GT(large.batch, 1u);
  EXPECT_GE(large.sources, 2 * large.batch * 8);
  EXPECT_EQ(RunReadAhead(8, 40).batch, 1u) << "a small folder keeps every worker busy";
}

}  // namespace
}  // namespace colvane
