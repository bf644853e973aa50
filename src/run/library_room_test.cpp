/*
 * Checks that Make replaces whatever two caller-owned buffers held with empty ones of at least the
 * capacity asked for, from several threads at once, and that a size no buffer can have throws in
 * the calling thread and leaves the room usable.
 */
#include "run/library_room.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <thread>

namespace colvane {
namespace {

TEST(LibraryRoom, MakesEmptyBuffersOfTheRoomAskedForOnAnyThread) {
  LibraryRoom room(size_t{8} << 20);
  std::vector<std::thread> askers;
  for (size_t size : {size_t{0}, size_t{1000}, size_t{3} << 20}) {
    askers.emplace_back([&room, size] {
      // Both buffers start with contents, so the emptiness checks below would catch a Make that
      // only reserved.
      std::string bytes = "what the slot held";
      std::vector<char> storage(10, 'x');
      room.Make(size, bytes, storage);
      EXPECT_TRUE(bytes.empty());
      EXPECT_TRUE(storage.empty());
      EXPECT_GE(bytes.capacity(), size);
      EXPECT_GE(storage.capacity(), size);
    });
  }
  for (std::thread& asker : askers) asker.join();
}

// Made on the room's thread, a failure would otherwise end the program.
TEST(LibraryRoom, AFailureToMakeReachesTheAskerAndTheRoomGoesOn) {
  LibraryRoom room(size_t{8} << 20);
  std::string bytes;
  std::vector<char> storage;
  EXPECT_THROW(room.Make(std::numeric_limits<size_t>::max(), bytes, storage), std::length_error);
  room.Make(100, bytes, storage);
  EXPECT_GE(storage.capacity(), 100u);
}

}  // namespace
}  // namespace colvane
