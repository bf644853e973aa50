// Unique temporary names from the system's source of randomness.
#include "platform/temporary_name.h"

#include <random>
#include <string>
#include <string_view>

#include "platform/processes.h"

namespace colvane {
namespace {

constexpr std::string_view kEnd = ".colvane-tmp";
constexpr size_t kRandomDigits = 16;

}  // namespace

Path TemporaryPath(const Path& file) {
  std::random_device random;
  const std::uint64_t bits = (std::uint64_t{random()} << 32) ^ random();
  constexpr char kHex[] = "0123456789abcdef";
  // Appended piece by piece: GCC 12 at -O3 takes "." + std::string for an
  // overlapping copy (-Wrestrict) and the release build's warnings are errors.
  std::string suffix(1, '.');
  suffix += std::to_string(CurrentProcessId());
  suffix += '.';
  for (int shift = 60; shift >= 0; shift -= 4) suffix += kHex[(bits >> shift) & 15];
  suffix += kEnd;
  Path name = file.filename();
  Path temporary = file.parent_path() / (Path(".") += name);
  return temporary += Path(suffix);
}

std::optional<std::uint64_t> TemporaryOwner(const Path& name) {
  // Only ASCII is looked at, from the end: the file's own name may be anything.
  const auto& native = name.native();
  const size_t tail = kEnd.size() + kRandomDigits + 1;
  if (native.size() < tail + 3 || native[0] != '.') return std::nullopt;
  size_t at = native.size() - kEnd.size();
  for (size_t i = 0; i < kEnd.size(); ++i) {
    if (native[at + i] != static_cast<Path::value_type>(kEnd[i])) return std::nullopt;
  }
  at -= kRandomDigits;
  for (size_t i = 0; i < kRandomDigits; ++i) {
    const auto c = native[at + i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  if (native[--at] != '.') return std::nullopt;
  size_t start = at;
  while (start > 1 && native[start - 1] >= '0' && native[start - 1] <= '9') --start;
  if (start == at || at - start > 19 || native[start - 1] != '.' || start < 3) return std::nullopt;
  std::uint64_t id = 0;
  for (size_t i = start; i < at; ++i) id = id * 10 + static_cast<std::uint64_t>(native[i] - '0');
  return id;
}

}  // namespace colvane
