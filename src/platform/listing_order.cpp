// The order in which a run takes the files of a folder, so that reports of
// the same folder can be compared line by line from one run to the next.
#include <algorithm>

#include "platform/file_services.h"

namespace colvane {
namespace {

template <typename Char>
Char FoldAscii(Char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Compares code units as unsigned values, so that bytes from 128 up sort after ASCII.
template <typename String>
bool NameBefore(const String& a, const String& b) {
  using Unit = std::make_unsigned_t<typename String::value_type>;
  auto folded_less = [](auto x, auto y) {
    return static_cast<Unit>(FoldAscii(x)) < static_cast<Unit>(FoldAscii(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less)) {
    return true;
  }
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less)) {
    return false;
  }
  auto unit_less = [](auto x, auto y) { return static_cast<Unit>(x) < static_cast<Unit>(y); };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), unit_less);
}

}  // namespace

void SortListing(std::vector<Path>& names) {
  std::sort(names.begin(), names.end(),
            [](const Path& a, const Path& b) { return NameBefore(a.native(), b.native()); });
}

}  // namespace colvane
