// The text operations all analysis is written in, on bytes: one byte is one
// character, positions are 1-based and 0 means "not found".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace colvane {

// Positions and lengths are 64-bit so that no file, however large, overflows them.
using TextPos = std::int64_t;

enum CompareMode { Exact, IgnoreCase };

// A start or a length outside an operation's domain: a programming error.
class TextArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

inline TextPos TextLength(std::string_view text) { return static_cast<TextPos>(text.size()); }

// Position of the first match of `sought` at or after `start`, or 0. IgnoreCase
// folds the ASCII letters only. Throws TextArgumentError when start < 1.
TextPos FindFrom(TextPos start, std::string_view text, std::string_view sought, CompareMode mode);

// The piece from `start` to the end, or of at most `length` characters; empty
// when start lies beyond the end. Throws TextArgumentError when start < 1 or length < 0.
std::string_view SubText(std::string_view text, TextPos start);
std::string_view SubText(std::string_view text, TextPos start, TextPos length);

// The text without its leading and trailing spaces (code 32 only).
std::string_view TrimSpaces(std::string_view text);

}  // namespace colvane
