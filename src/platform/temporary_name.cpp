// Unique temporary names from the system's source of randomness.
#include "platform/temporary_name.h"

#include <random>
#include <string>

namespace colvane {

Path TemporaryPath(const Path& file) {
  std::random_device random;
  const std::uint64_t bits = (std::uint64_t{random()} << 32) ^ random();
  constexpr char kHex[] = "0123456789abcdef";
  std::string suffix = ".";
  for (int shift = 60; shift >= 0; shift -= 4) suffix += kHex[(bits >> shift) & 15];
  suffix += ".colvane-tmp";
  Path name = file.filename();
  Path temporary = file.parent_path() / (Path(".") += name);
  return temporary += Path(suffix);
}

}  // namespace colvane
