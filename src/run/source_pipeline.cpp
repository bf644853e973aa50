// The read-ahead of a run. Workers claim the listing in batches under one
// mutex; each source's hand-in and the run's taking of it are atomic flags,
// so that while the sources flow neither side waits or wakes the other, and
// the mutex is taken once per batch rather than once per file.
#include "run/source_pipeline.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace colvane {
namespace {

constexpr int kMostDefaultWorkers = 8;
constexpr size_t kSourcesPerWorker = 4;
constexpr size_t kBytesAhead = size_t{32} << 20;
// A batch large enough that a worker claims rarely, small enough that a
// folder of a few hundred files still spreads over every worker.
constexpr size_t kLargestBatch = 32;
constexpr size_t kBatchesPerWorker = 8;
constexpr size_t kEntryBatch = 8;

}  // namespace

ReadAhead RunReadAhead(int jobs, size_t count, bool libraries) {
  int workers = jobs;
  if (workers <= 0) {
    const unsigned threads = std::thread::hardware_concurrency();
    workers = threads == 0 ? 1 : static_cast<int>(std::min<unsigned>(threads, kMostDefaultWorkers));
  }
  workers =
      static_cast<int>(std::min<size_t>(static_cast<size_t>(workers), std::max<size_t>(count, 1)));
  const auto worker_count = static_cast<size_t>(workers);
  ReadAhead limits;
  limits.workers = workers;
  limits.batch = std::clamp<size_t>(count / (worker_count * kBatchesPerWorker), 1, kLargestBatch);
  // Two batches a worker: one it reads while the run takes the other.
  limits.sources = std::max(kSourcesPerWorker, 2 * limits.batch) * worker_count;
  limits.bytes = libraries ? kBytesAhead / 4 : kBytesAhead;
  return limits;
}

ReadAhead EntryReadAhead(int jobs) {
  ReadAhead limits = RunReadAhead(jobs, SIZE_MAX);
  limits.batch = kEntryBatch;
  limits.sources =
      std::max(kSourcesPerWorker, 2 * limits.batch) * static_cast<size_t>(limits.workers);
  return limits;
}

SourcePipeline::SourcePipeline(size_t count, ReadAhead limits, Produce produce,
                               std::atomic<size_t>* shared_held, Prefetch prefetch)
    : count_(count),
      limits_(limits),
      produce_(std::move(produce)),
      prefetch_(std::move(prefetch)),
      held_(shared_held != nullptr ? *shared_held : own_held_) {
  if (limits_.workers <= 1) {
    slots_ = std::make_unique<Slot[]>(1);
    return;
  }
  slot_count_ = std::max<size_t>(limits_.sources, 1);
  slots_ = std::make_unique<Slot[]>(slot_count_);
  workers_.reserve(static_cast<size_t>(limits_.workers));
  for (int i = 0; i < limits_.workers; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the system has no thread to spare: go on with the ones started
    }
  }
}

SourcePipeline::~SourcePipeline() {
  Stop();
  // What the slots held goes back to a budget shared with the run's other pipelines.
  for (size_t i = 0; i < slot_count_; ++i) held_ -= slots_[i].bytes;
}

void SourcePipeline::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  may_start_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  own_prefetch_.reset();
}

std::unique_ptr<PrefetchedFiles> SourcePipeline::PrefetchBatch(size_t first, size_t end) {
  if (!prefetch_) return nullptr;
  try {
    return prefetch_(first, end);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool SourcePipeline::RoomToClaim() const { return next_start_ < taken_ + slot_count_; }

void SourcePipeline::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // With nothing left to claim, a worker waits for the next round (Restart).
    if (!stop_ && next_start_ >= count_) {
      may_start_.wait(lock, [this] { return stop_ || next_start_ < count_; });
    }
    if (!stop_ && next_start_ < count_ && !RoomToClaim()) {
      ++waiting_workers_;
      may_start_.wait(lock, [this] { return stop_ || next_start_ >= count_ || RoomToClaim(); });
      --waiting_workers_;
    }
    if (stop_) return;
    if (next_start_ >= count_) continue;
    const size_t first = next_start_;
    const size_t end = std::min({first + limits_.batch, count_, taken_ + slot_count_});
    next_start_ = end;
    // One waiting worker is woken at a time; each passes the turn on while
    // there is more to claim, so that freed slots wake no crowd.
    if (waiting_workers_ > 0 && next_start_ < count_ && RoomToClaim()) may_start_.notify_one();
    lock.unlock();
    {
      // The whole batch is asked of the disk at once: with a cold cache, the
      // reads of one file after another would each wait for the disk alone.
      const std::unique_ptr<PrefetchedFiles> prefetched = PrefetchBatch(first, end);
      for (size_t index = first; index < end; ++index) {
        if (!WaitForBudget(index) || !ProduceInSlot(index)) break;
      }
    }
    lock.lock();
  }
}

// The source the run waits for is always read; the others only while the
// slots hold less than the budget, and no source before them waits for room.
bool SourcePipeline::WaitForBudget(size_t index) {
  if (stop_) return false;
  auto may_go = [&] { return index == taken_ || (held_ < limits_.bytes && !EarlierWaits(index)); };
  if (may_go()) return true;
  return WaitInTurn(index, may_go);
}

bool SourcePipeline::EarlierWaits(size_t index) const { return first_waiting_ < index; }

// The budget goes to the sources in listing order: the one the run needs
// next, and those right after it, before any later one. A later source that
// took the room first would hold it while the run waits for an earlier one.
bool SourcePipeline::WaitInTurn(size_t index, const std::function<bool()>& may_go) {
  std::unique_lock lock(mutex_);
  ++waiting_workers_;
  ++budget_waiters_;
  waiting_indices_.push_back(index);
  first_waiting_ = std::min<size_t>(first_waiting_, index);
  // The run may be waiting for a source this worker has handed in.
  if (taker_waiting_ && TakerMayGo()) produced_.notify_one();
  may_start_.wait(lock, [&] { return stop_ || may_go(); });
  waiting_indices_.erase(std::find(waiting_indices_.begin(), waiting_indices_.end(), index));
  first_waiting_ = waiting_indices_.empty()
                       ? SIZE_MAX
                       : *std::min_element(waiting_indices_.begin(), waiting_indices_.end());
  --budget_waiters_;
  --waiting_workers_;
  // The source next in turn may go now, if the room left is enough for it.
  if (!waiting_indices_.empty()) may_start_.notify_all();
  return !stop_;
}

void SourcePipeline::Recount(Slot& slot) {
  const size_t room = HeldRoom(slot.source);
  held_ += room;
  held_ -= slot.bytes;
  slot.bytes = room;
}

// A source is read only into room reserved for it in the budget, so that the
// bytes in flight across all workers stay within it; one larger than the
// budget, or than the room left, waits until the run waits for it. That one
// is always read, whatever its size, so that the run goes on. The reading asks
// once it has opened its file, whose size it then knows without asking the
// disk again.
bool SourcePipeline::ReserveRoom(size_t index, std::uint64_t size, size_t& reserved) {
  auto reserve = [&] {
    if (index == taken_) return true;
    if (EarlierWaits(index)) return false;
    size_t held = held_;
    while (size <= limits_.bytes && held <= limits_.bytes - size) {
      if (held_.compare_exchange_weak(held, held + static_cast<size_t>(size))) {
        reserved += static_cast<size_t>(size);
        return true;
      }
    }
    return false;
  };
  if (stop_) return false;
  if (reserve()) return true;
  // What was reserved goes back once the source is handed in, stopped or not.
  return WaitInTurn(index, reserve);
}

bool SourcePipeline::ProduceInSlot(size_t index) {
  Slot& slot = slots_[index % slot_count_];
  if (slot.give_back) {
    GiveBackRoom(slot.source);
    Recount(slot);
    slot.give_back = false;
  }
  Reservation room(*this, index);
  std::exception_ptr failure;
  try {
    produce_(index, slot.source, room);
  } catch (...) {
    failure = std::current_exception();
  }
  Recount(slot);
  held_ -= room.reserved;
  // A source whose reading the stop refused is never taken.
  if (stop_) return false;
  slot.failure = failure;
  slot.ready.store(true);
  if (taker_waiting_) {
    std::lock_guard lock(mutex_);
    if (TakerMayGo()) produced_.notify_one();
  }
  return true;
}

bool SourcePipeline::TakerMayGo() const {
  // A run that waits is woken for a batch of sources, not for each one: once
  // a batch is ready in order, or every source claimed is, or a worker waits
  // for the run to free room in the budget.
  const size_t taken = taken_;
  const size_t want = std::max<size_t>(limits_.batch, 1);
  size_t ready = 0;
  while (ready < want && taken + ready < next_start_ &&
         slots_[(taken + ready) % slot_count_].ready.load()) {
    ++ready;
  }
  return ready > 0 && (ready >= want || taken + ready == next_start_ || budget_waiters_ > 0);
}

void SourcePipeline::ReleaseTaken() {
  const size_t taken = taken_;
  Slot& slot = slots_[taken % slot_count_];
  // A slot that held a large file gives its room back, so that the room kept
  // between sources stays within an eighth of the budget: what the slots keep
  // counts in the run's peak memory, and a file of a few dozen kilobytes is
  // read again into new room at no measurable cost. The worker that fills
  // the slot next frees it, not this thread, which every source waits for;
  // but room above a slot's share of the budget goes at once: kept until
  // the slot's next turn, it would hold the budget against the workers, and
  // the source the run waits for is read whatever the budget holds.
  if (slot.bytes > limits_.bytes / slot_count_) {
    GiveBackRoom(slot.source);
    Recount(slot);
  } else {
    slot.give_back = slot.bytes > limits_.bytes / (8 * slot_count_);
  }
  slot.failure = nullptr;
  slot.ready.store(false);
  holding_ = false;
  taken_.store(taken + 1);
  WakeWorkers();
}

void SourcePipeline::WakeWorkers() {
  if (waiting_workers_ == 0) return;
  // Workers waiting for slots are woken once a batch of them is free; one
  // waiting for the budget whenever the run may have made room for it.
  const size_t taken = taken_;
  if (budget_waiters_ == 0 && taken % std::max<size_t>(limits_.batch, 1) != 0) return;
  std::lock_guard lock(mutex_);
  may_start_.notify_all();
}

void SourcePipeline::Restart(size_t count, Produce produce) {
  if (holding_) ReleaseTaken();
  {
    std::lock_guard lock(mutex_);
    count_ = count;
    produce_ = std::move(produce);
    next_start_ = 0;
    taken_ = 0;
  }
  may_start_.notify_all();
}

AnalysedSource& SourcePipeline::Next() {
  if (workers_.empty()) {
    AnalysedSource& source = slots_[0].source;
    // The source the run waits for is read whatever its size: nothing is reserved.
    const size_t index = taken_;
    if (const size_t batch = std::max<size_t>(limits_.batch, 1); index % batch == 0) {
      own_prefetch_.reset();
      own_prefetch_ = PrefetchBatch(index, std::min(index + batch, count_));
    }
    Reservation room(*this, index);
    produce_(index, source, room);
    taken_ = index + 1;
    return source;
  }
  if (holding_) ReleaseTaken();
  Slot& slot = slots_[taken_ % slot_count_];
  if (!slot.ready.load()) {
    std::unique_lock lock(mutex_);
    taker_waiting_ = true;
    produced_.wait(lock, [this] { return TakerMayGo(); });
    taker_waiting_ = false;
  }
  holding_ = true;
  if (slot.failure) std::rethrow_exception(slot.failure);
  return slot.source;
}

}  // namespace colvane
