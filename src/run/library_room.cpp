// The thread that makes the large buffers of a run's libraries.
#include "run/library_room.h"

#include <system_error>

namespace colvane {
namespace {

// A buffer that already has the room is left as it is, emptied.
void MakeBuffers(size_t size, std::string& bytes, std::vector<char>& storage) {
  bytes.clear();
  storage.clear();
  if (bytes.capacity() < size) {
    std::string made;
    made.reserve(size);
    bytes = std::move(made);
  }
  if (storage.capacity() < size) {
    std::vector<char> made;
    made.reserve(size);
    storage = std::move(made);
  }
}

}  // namespace

LibraryRoom::LibraryRoom(size_t most_kept) : most_kept_(most_kept) {
  try {
    // thread_ is declared last, so the mutex, conditions and queue that Serve uses exist before it
    // starts.
    thread_ = std::thread([this] { Serve(); });
  } catch (const std::system_error&) {
    // No thread to spare: each worker makes its own.
  }
}

LibraryRoom::~LibraryRoom() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  asked_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool LibraryRoom::TakeKept(size_t size, std::vector<char>& storage) {
  for (size_t i = kept_.size(); i-- > 0;) {
    if (kept_[i].capacity() < size) continue;
    // The capacity is taken off first: after the move kept_[i] has none left to count.
    kept_bytes_ -= kept_[i].capacity();
    storage = std::move(kept_[i]);
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
    storage.clear();
    return true;
  }
  return false;
}

void LibraryRoom::GiveBack(std::vector<char>&& storage) {
  // Declared before the lock, so a storage over the bound is freed after the mutex is released.
  // With a bound of 100 and 70 kept, 40 is let go and 30 is kept.
  std::vector<char> given = std::move(storage);
  std::lock_guard lock(mutex_);
  if (given.capacity() == 0 || kept_bytes_ + given.capacity() > most_kept_) return;
  kept_bytes_ += given.capacity();
  kept_.push_back(std::move(given));
}

void LibraryRoom::Make(size_t size, std::string& bytes, std::vector<char>& storage) {
  if (storage.capacity() < size) {
    std::lock_guard lock(mutex_);
    TakeKept(size, storage);
  }
  if (bytes.capacity() >= size && storage.capacity() >= size) {
    bytes.clear();
    storage.clear();
    return;
  }
  if (!thread_.joinable()) {
    MakeBuffers(size, bytes, storage);
    return;
  }
  // The request lives on this stack and refers to the caller's buffers, so Make must not return
  // before Serve has set done.
  Request request{size, bytes, storage, false, nullptr};
  std::unique_lock lock(mutex_);
  requests_.push_back(&request);
  asked_.notify_one();
  made_.wait(lock, [&] { return request.done; });
  if (request.failure) std::rethrow_exception(request.failure);
}

void LibraryRoom::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_.wait(lock, [this] { return stop_ || !requests_.empty(); });
    // An empty queue here means stop_ is set; requests still queued at a stop are served first.
    if (requests_.empty()) return;
    Request& request = *requests_.front();
    requests_.pop_front();
    lock.unlock();
    try {
      MakeBuffers(request.size, request.bytes, request.storage);
    } catch (...) {
      request.failure = std::current_exception();
    }
    lock.lock();
    // Set under the lock, after failure, so the waiter sees both. Once the lock is let go the
    // request may be gone, so nothing touches it later.
    request.done = true;
    made_.notify_all();
  }
}

}  // namespace colvane
