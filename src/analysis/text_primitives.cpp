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

// How often a byte stands in source text: the letters by their frequency in
// English, every other byte as rare. The search looks for the sought text's
// rarest byte, so that it stops at as few candidates as it can.
int Commonness(unsigned char c) {
  static constexpr std::string_view kLettersByFrequency = "zqjxkvbywgpfmucdlhrsnioate";
  const size_t rank = kLettersByFrequency.find(static_cast<char>(FoldAscii(c)));
  return rank == std::string_view::npos ? 0 : static_cast<int>(rank) + 1;
}

// Next position of `byte` in [from, end) of `data`, or `end`.
inline size_t NextByte(const char* data, size_t from, size_t end, unsigned char byte) {
  if (from >= end) return end;
  const void* hit = std::memchr(data + from, byte, end - from);
  return hit == nullptr ? end : static_cast<size_t>(static_cast<const char*>(hit) - data);
}

// Finds the sought text from byte `from`, ignoring ASCII case; the caller has
// checked that it fits at `from`. memchr looks for both cases of the sought
// text's rarest byte; each case keeps its next hit, so that no byte is passed
// over twice by the same case and the cost stays linear in the bytes passed.
size_t FindIgnoringCase(std::string_view text, std::string_view sought, size_t from) {
  size_t anchor = 0;  // offset in `sought` of the byte memchr looks for
  for (size_t i = 1; i < sought.size(); ++i) {
    if (Commonness(static_cast<unsigned char>(sought[i])) <
        Commonness(static_cast<unsigned char>(sought[anchor]))) {
      anchor = i;
    }
  }
  const unsigned char lower = FoldAscii(static_cast<unsigned char>(sought[anchor]));
  const unsigned char upper =
      (lower >= 'a' && lower <= 'z') ? static_cast<unsigned char>(lower - ('a' - 'A')) : lower;
  const char* data = text.data();
  // Anchor positions that leave room for the whole sought text: [from + anchor, end).
  const size_t end = text.size() - sought.size() + anchor + 1;
  size_t pos = from + anchor;
  size_t next_lower = NextByte(data, pos, end, lower);
  size_t next_upper = upper == lower ? end : NextByte(data, pos, end, upper);
  while (pos < end) {
    const size_t hit = next_lower < next_upper ? next_lower : next_upper;
    if (hit == end) break;
    const size_t start = hit - anchor;
    if (EqualIgnoringCase(data + start, sought.data(), sought.size())) return start;
    pos = hit + 1;
    if (next_lower == hit) next_lower = NextByte(data, pos, end, lower);
    if (next_upper == hit) next_upper = NextByte(data, pos, end, upper);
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
