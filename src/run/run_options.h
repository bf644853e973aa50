// What a front end asks of one run: the folder and the switches. Everything a
// run needs to know from its caller travels in here.
#pragma once

#include <cstdint>

#include "platform/file_services.h"

namespace colvane {

// No export comes near this; a larger file is not read, so that it cannot take
// the run's memory (a sparse file can claim any size).
inline constexpr std::uint64_t kLargestSource = std::uint64_t{1} << 30;

struct RunOptions {
  // The folder as the user gave it; blanks around it are removed by the run.
  Path folder;
  // Copy the sources whose table block cannot be cut out into Error_files.
  bool copy_failed = true;
  // Sources larger than this many bytes are not read: a warning names them.
  std::uint64_t largest_source = kLargestSource;
};

}  // namespace colvane
