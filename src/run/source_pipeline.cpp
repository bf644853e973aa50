// The read-ahead of a run. One mutex guards the slots' states and the
// counters; a worker holds it only to pick its next source and to hand it in,
// never while it reads or analyses.
#include "run/source_pipeline.h"

#include <algorithm>
#include <system_error>

namespace colvane {
namespace {

constexpr int kMostDefaultWorkers = 8;
constexpr size_t kSourcesPerWorker = 4;
constexpr size_t kBytesAhead = size_t{32} << 20;

// The room a slot's text takes, whether it holds a source or only its buffers.
size_t RoomOf(const AnalysedSource& source) {
  return source.text.buffer.capacity() + source.text.undecoded.capacity();
}

}  // namespace

ReadAhead RunReadAhead(int jobs, size_t count) {
  int workers = jobs;
  if (workers <= 0) {
    const unsigned threads = std::thread::hardware_concurrency();
    workers = threads == 0 ? 1 : static_cast<int>(std::min<unsigned>(threads, kMostDefaultWorkers));
  }
  workers =
      static_cast<int>(std::min<size_t>(static_cast<size_t>(workers), std::max<size_t>(count, 1)));
  ReadAhead limits;
  limits.workers = workers;
  limits.sources = kSourcesPerWorker * static_cast<size_t>(workers);
  limits.bytes = kBytesAhead;
  return limits;
}

SourcePipeline::SourcePipeline(size_t count, ReadAhead limits, Produce produce)
    : count_(count), limits_(limits), produce_(std::move(produce)) {
  if (limits_.workers <= 1 || count_ <= 1) {
    slots_ = std::vector<Slot>(1);
    return;
  }
  slots_ = std::vector<Slot>(std::max<size_t>(limits_.sources, 1));
  workers_.reserve(static_cast<size_t>(limits_.workers));
  for (int i = 0; i < limits_.workers; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the system has no thread to spare: go on with the ones started
    }
  }
}

SourcePipeline::~SourcePipeline() { Stop(); }

void SourcePipeline::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  may_start_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

bool SourcePipeline::MayStartNext() const {
  if (next_start_ >= taken_ + slots_.size()) return false;  // its slot is still in use
  // The source the run waits for is always read; the others only while the
  // slots hold less than the budget.
  return next_start_ == taken_ || held_ < limits_.bytes;
}

void SourcePipeline::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!stop_ && next_start_ < count_ && !MayStartNext()) {
      ++waiting_workers_;
      may_start_.wait(lock, [this] { return stop_ || next_start_ >= count_ || MayStartNext(); });
      --waiting_workers_;
    }
    if (stop_ || next_start_ >= count_) return;
    const size_t index = next_start_++;
    // One waiting worker is woken at a time; each passes the turn on while
    // there is more to start, so that a freed slot wakes no crowd.
    if (waiting_workers_ > 0 && next_start_ < count_ && MayStartNext()) may_start_.notify_one();
    Slot& slot = slots_[index % slots_.size()];
    lock.unlock();
    std::exception_ptr failure;
    try {
      produce_(index, slot.source);
    } catch (...) {
      failure = std::current_exception();
    }
    const size_t room = RoomOf(slot.source);
    lock.lock();
    held_ = held_ - slot.bytes + room;
    slot.bytes = room;
    slot.failure = failure;
    slot.ready = true;
    if (taker_waiting_ && TakerMayGo()) produced_.notify_one();
  }
}

bool SourcePipeline::TakerMayGo() const {
  // A run that waits is woken for a batch of sources, not for each one: once
  // half the slots are ready in order, or every source started is.
  const size_t batch = std::max<size_t>(slots_.size() / 2, 1);
  size_t ready = 0;
  while (ready < batch && taken_ + ready < next_start_ &&
         slots_[(taken_ + ready) % slots_.size()].ready) {
    ++ready;
  }
  return ready > 0 && (ready >= batch || taken_ + ready == next_start_);
}

void SourcePipeline::ReleaseTaken() {
  Slot& slot = slots_[taken_ % slots_.size()];
  // A slot that held a large file gives its room back, so that the room kept
  // between sources stays within half the budget.
  if (slot.bytes > limits_.bytes / (2 * slots_.size())) {
    std::string().swap(slot.source.text.buffer);
    std::string().swap(slot.source.text.undecoded);
    held_ -= slot.bytes;
    slot.bytes = RoomOf(slot.source);
    held_ += slot.bytes;
  }
  slot.failure = nullptr;
  holding_ = false;
  ++taken_;
}

AnalysedSource& SourcePipeline::Next() {
  if (workers_.empty()) {
    AnalysedSource& source = slots_[0].source;
    produce_(taken_++, source);
    return source;
  }
  std::unique_lock lock(mutex_);
  if (holding_) {
    ReleaseTaken();
    // Waiting workers are woken once half the slots are free again, or at
    // once when the source the run needs next has not been started.
    const size_t free_slots = taken_ + slots_.size() - next_start_;
    if (waiting_workers_ > 0 && MayStartNext() &&
        (next_start_ == taken_ || 2 * free_slots >= slots_.size())) {
      may_start_.notify_one();
    }
  }
  Slot& slot = slots_[taken_ % slots_.size()];
  if (!slot.ready) {
    taker_waiting_ = true;
    produced_.wait(lock, [this] { return TakerMayGo(); });
    taker_waiting_ = false;
  }
  slot.ready = false;
  holding_ = true;
  if (slot.failure) std::rethrow_exception(slot.failure);
  return slot.source;
}

}  // namespace colvane
