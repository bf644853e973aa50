// Text primitives on bytes.
#include "analysis/text_primitives.h"

#include <cstring>

namespace colvane {
namespace {

inline unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool EqualIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (FoldAscii(static_cast<unsigned char>(a[i])) !=
        FoldAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Finds the sought text from byte `from`, ignoring ASCII case. memchr on both
// cases of the first byte keeps the cost at the bytes passed over.
size_t FindIgnoringCase(std::string_view text, std::string_view sought, size_t from) {
  const unsigned char first = static_cast<unsigned char>(sought[0]);
  const unsigned char lower = FoldAscii(first);
  const unsigned char upper =
      (lower >= 'a' && lower <= 'z') ? static_cast<unsigned char>(lower - ('a' - 'A')) : lower;
  const char* data = text.data();
  const size_t last = text.size() - sought.size();  // last start that fits
  size_t pos = from;
  while (pos <= last) {
    const void* hit_lower = std::memchr(data + pos, lower, last - pos + 1);
    const void* hit_upper =
        upper == lower ? nullptr : std::memchr(data + pos, upper, last - pos + 1);
    const char* hit = static_cast<const char*>(hit_lower);
    if (hit == nullptr || (hit_upper != nullptr && hit_upper < hit_lower)) {
      hit = static_cast<const char*>(hit_upper);
    }
    if (hit == nullptr) return std::string_view::npos;
    size_t at = static_cast<size_t>(hit - data);
    if (EqualIgnoringCase(hit + 1, sought.data() + 1, sought.size() - 1)) return at;
    pos = at + 1;
  }
  return std::string_view::npos;
}

}  // namespace

TextPos FindFrom(TextPos start, std::string_view text, std::string_view sought, CompareMode mode) {
  if (start < 1) throw TextArgumentError("FindFrom: start below 1");
  if (start > TextLength(text) || sought.empty() || sought.size() > text.size()) return 0;
  const size_t from = static_cast<size_t>(start - 1);
  if (from > text.size() - sought.size()) return 0;
  size_t at = mode == Exact ? text.find(sought, from) : FindIgnoringCase(text, sought, from);
  return at == std::string_view::npos ? 0 : static_cast<TextPos>(at) + 1;
}

std::string_view SubText(std::string_view text, TextPos start) {
  if (start < 1) throw TextArgumentError("SubText: start below 1");
  if (start > TextLength(text)) return {};
  return text.substr(static_cast<size_t>(start - 1));
}

std::string_view SubText(std::string_view text, TextPos start, TextPos length) {
  if (start < 1) throw TextArgumentError("SubText: start below 1");
  if (length < 0) throw TextArgumentError("SubText: length below 0");
  if (start > TextLength(text)) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

std::string_view TrimSpaces(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace colvane
