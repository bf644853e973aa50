// The large buffers of a run's libraries, all made on one thread of their
// own. Whichever worker reads a library, its bytes and the storage of its
// entries' data are then taken from, and given back to, that one thread's
// heap, so that the room of a library that was let go is used again for the
// next. A worker's own heap would keep the room of the libraries it read, one
// library's room kept for each worker. The storages the run gives back are
// kept, up to a bound, and handed out again as they are, which spares the
// heap's giving their pages back to the system and taking them anew.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace colvane {

class LibraryRoom {
 public:
  // Starts the thread; when none can be started, the buffers are made on the
  // thread that asks for them. At most `most_kept` bytes of storage are kept.
  explicit LibraryRoom(size_t most_kept);
  ~LibraryRoom();
  LibraryRoom(const LibraryRoom&) = delete;
  LibraryRoom& operator=(const LibraryRoom&) = delete;

  // Replaces `bytes` and `storage` with empty buffers of room for `size`
  // bytes each, made on the room's thread. What the making throws (memory
  // running out) is thrown here, on the asking thread.
  void Make(size_t size, std::string& bytes, std::vector<char>& storage);

  // Keeps `storage` for a later Make, when the bound allows.
  void GiveBack(std::vector<char>&& storage);

 private:
  struct Request {
    size_t size;
    std::string& bytes;
    std::vector<char>& storage;
    bool done = false;
    std::exception_ptr failure;
  };

  void Serve();
  // A kept storage of room for `size` bytes, the one given back last (the
  // likeliest to be in the processor's cache); false when none has the room.
  bool TakeKept(size_t size, std::vector<char>& storage);

  const size_t most_kept_;
  std::vector<std::vector<char>> kept_;
  size_t kept_bytes_ = 0;
  std::mutex mutex_;
  std::condition_variable asked_;
  std::condition_variable made_;
  std::deque<Request*> requests_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace colvane
