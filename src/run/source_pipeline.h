// The run's read-ahead: worker threads read and analyse the listed sources
// while the run takes the results one at a time, strictly in listing order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "run/listed_source.h"

namespace colvane {

// How far the workers may read ahead of the source the run takes next. That
// source is always read, whatever its size, so that the run goes on.
struct ReadAhead {
  int workers = 1;     // 1 or fewer: every source is produced on the taker's thread, in turn
  size_t sources = 1;  // sources started and not yet taken, at most
  size_t bytes = 0;    // room held by the slots' texts, at most, when a worker starts one more
  size_t batch = 1;    // sources a worker takes from the listing at once
};

// The read-ahead for `jobs` (0: the machine's hardware threads, at most 8)
// over `count` sources: never more workers than sources, a few batches of
// sources per worker, and at most 32 MiB of text ahead of the run. Where the
// sources may be libraries, they take a quarter of it, so that the workers
// of the libraries' entries always have room for theirs.
ReadAhead RunReadAhead(int jobs, size_t count, bool libraries = false);

// The read-ahead for the entries of a run's libraries, which one set of
// workers analyses one library after another: as many workers as for the
// files, in batches small enough that a library of a few dozen entries still
// spreads over every worker.
ReadAhead EntryReadAhead(int jobs);

class SourcePipeline {
 public:
  // Fills the slot with the source at `index` of the listing. Called from the
  // workers, several at once, each on a slot of its own. A file read for it
  // asks `room` for its bytes, which the budget then counts while it is read.
  using Produce = std::function<void(size_t index, AnalysedSource& slot, ReadRoom& room)>;
  // Asks for the files of sources `first` to `end` - 1 to be read ahead
  // (FileServices::PrefetchFiles), when a worker claims them, or the taker's
  // thread reaches them with no workers; what it returns is held by that
  // thread while it produces them.
  using Prefetch = std::function<std::unique_ptr<PrefetchedFiles>(size_t first, size_t end)>;

  // Starts the workers on sources 0 to count - 1. When no thread can be
  // started, the sources are produced on the taker's thread instead. With
  // `shared_held`, the room of the slots is counted there, together with that
  // of the run's other pipelines, against each one's budget. With `prefetch`,
  // each batch's files are asked for at once, in every round.
  SourcePipeline(size_t count, ReadAhead limits, Produce produce,
                 std::atomic<size_t>* shared_held = nullptr, Prefetch prefetch = nullptr);
  // Stops the workers and waits for them.
  ~SourcePipeline();
  SourcePipeline(const SourcePipeline&) = delete;
  SourcePipeline& operator=(const SourcePipeline&) = delete;

  // The next source in listing order, once it has been produced; valid until
  // the next call. Rethrows what its production threw. Call at most `count` times.
  AnalysedSource& Next();

  // Starts the workers, as they are, on a new round of `count` sources, made
  // by `produce`, once every source of the round before has been taken: one
  // set of threads serves one source after another that needs workers.
  void Restart(size_t count, Produce produce);

  // Lets each worker finish the source it is at, then waits for them; the
  // sources not taken are dropped. Next must not be called after it.
  void Stop();

  // Workers started; 0 when every source is produced on the taker's thread.
  size_t Workers() const { return workers_.size(); }

 private:
  struct Slot {
    AnalysedSource source;
    std::atomic<bool> ready{false};  // produced and not yet taken
    std::exception_ptr failure;
    size_t bytes = 0;        // the room its text holds, as counted in held_
    bool give_back = false;  // taken while holding a large file's room
  };

  // The room asked for while one source is produced, and what of it the
  // budget counts until the source is handed in.
  class Reservation final : public ReadRoom {
   public:
    Reservation(SourcePipeline& pipeline, size_t index) : pipeline_(pipeline), index_(index) {}
    bool Reserve(std::uint64_t bytes) override {
      return pipeline_.ReserveRoom(index_, bytes, reserved);
    }
    size_t reserved = 0;

   private:
    SourcePipeline& pipeline_;
    const size_t index_;
  };

  void Work();
  // What the prefetch of the batch `first` to `end` - 1 holds; nothing when
  // there is none or it found no memory, and the reads then go on without it.
  std::unique_ptr<PrefetchedFiles> PrefetchBatch(size_t first, size_t end);
  // False when the run stopped before the source could be produced.
  bool ProduceInSlot(size_t index);
  // Adds to `reserved`, and to held_, the room to read `size` bytes for the
  // source at `index`; false when the run stopped meanwhile.
  bool ReserveRoom(size_t index, std::uint64_t size, size_t& reserved);
  // Counts the slot's room in held_ anew.
  void Recount(Slot& slot);
  bool WaitForBudget(size_t index);
  // True when a source before `index` waits for room in the budget.
  bool EarlierWaits(size_t index) const;
  // Waits, as a source waiting for room, until `may_go` or the stop; false
  // when the run stopped.
  bool WaitInTurn(size_t index, const std::function<bool()>& may_go);
  bool RoomToClaim() const;
  bool TakerMayGo() const;
  void ReleaseTaken();
  void WakeWorkers();

  size_t count_;  // changed only by Restart, under the mutex
  const ReadAhead limits_;
  Produce produce_;
  const Prefetch prefetch_;
  // With no workers, the prefetch of the batch the taker's thread is in.
  std::unique_ptr<PrefetchedFiles> own_prefetch_;
  // Source i goes to slot i % size, never moved.
  std::unique_ptr<Slot[]> slots_;
  size_t slot_count_ = 1;

  // The mutex guards next_start_ and the waits; the rest is atomic, so that
  // neither side takes it while the sources flow.
  std::mutex mutex_;
  std::condition_variable may_start_;  // workers wait here
  std::condition_variable produced_;   // the taker waits here
  size_t next_start_ = 0;              // next source a worker claims
  std::atomic<size_t> taken_{0};       // sources the run has taken and given back
  bool holding_ = false;               // the run holds source taken_ (the taker's own)
  std::atomic<size_t> own_held_{0};
  std::atomic<size_t>& held_;  // bytes of room in all slots, and reserved for reading
  std::atomic<bool> stop_{false};
  std::atomic<size_t> waiting_workers_{0};
  std::atomic<size_t> budget_waiters_{0};        // of them, those waiting for room in the budget
  std::vector<size_t> waiting_indices_;          // the sources they wait with
  std::atomic<size_t> first_waiting_{SIZE_MAX};  // the earliest of them, read without the mutex
  std::atomic<bool> taker_waiting_{false};
  std::vector<std::thread> workers_;
};

}  // namespace colvane
