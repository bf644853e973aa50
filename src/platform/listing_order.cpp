// The order in which a run takes the files of a folder, so that reports of
// the same folder can be compared line by line from one run to the next; and
// a folder's listing made of the file services' narrower ones.
#include <algorithm>

#include "platform/file_services.h"

namespace colvane {
namespace {

template <typename Char>
Char FoldAscii(Char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Letter case aside first, then code unit by code unit; code units compare as
// unsigned values, so that bytes from 128 up sort after ASCII. One pass over
// the common start: the names of one folder often share a long one.
template <typename String>
bool NameBefore(const String& a, const String& b) {
  using Unit = std::make_unsigned_t<typename String::value_type>;
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<Unit>(FoldAscii(a[i]));
    const auto y = static_cast<Unit>(FoldAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return static_cast<Unit>(a[i]) < static_cast<Unit>(b[i]);
  }
  return false;
}

}  // namespace

void SortListing(std::vector<Path>& names) {
  std::sort(names.begin(), names.end(),
            [](const Path& a, const Path& b) { return NameBefore(a.native(), b.native()); });
}

Listing FileServices::ListFolder(const Path& folder, const FolderQuery& query) {
  Listing listing;
  for (const std::string_view extension : query.extensions) {
    Listing matching = ListMatchingNames(folder, extension);
    if (listing.status.ok()) listing.status = std::move(matching.status);
    for (Path& name : matching.names) listing.names.push_back(std::move(name));
    for (UnexaminedName& name : matching.unexamined) listing.unexamined.push_back(std::move(name));
  }
  if (query.extensions.size() > 1) SortListing(listing.names);
  if (query.subfolders) {
    Listing folders = ListSubfolders(folder);
    listing.subfolders = std::move(folders.names);
    listing.subfolders_status = std::move(folders.status);
  }
  return listing;
}

}  // namespace colvane
