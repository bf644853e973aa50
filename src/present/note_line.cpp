// A line is split at its path separators: a piece between two separators is
// a folder, unless it has an extension: a library's name (its entries'
// folder), or a file's name followed by more words in a message that names two paths.
#include "present/note_line.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace colvane {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

struct Piece {
  std::string_view text;
  bool folder = false;
  bool dropped = false;
};

bool LooksLikeFolder(std::string_view piece) {
  return !piece.empty() && piece.find('.') == std::string_view::npos;
}

// The pieces between separators, each separator its own piece.
std::vector<Piece> Split(std::string_view line) {
  std::vector<Piece> pieces;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= line.size(); ++at) {
    if (at < line.size() && !IsSeparator(line[at])) continue;
    pieces.push_back({line.substr(start, at - start)});
    if (at < line.size()) pieces.push_back({line.substr(at, 1)});
    start = at + 1;
  }
  // A folder has a separator on either side: pieces are text, separator, text, ...
  for (std::size_t at = 2; at + 2 < pieces.size(); at += 2) {
    pieces[at].folder = LooksLikeFolder(pieces[at].text);
  }
  return pieces;
}

// The line with each run of dropped folders (and the separators between them) as one "…".
std::string Join(const std::vector<Piece>& pieces) {
  std::string text;
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    if (!pieces[at].dropped) {
      text += pieces[at].text;
      continue;
    }
    text += kEllipsis;
    // Past the separators and folders of the run.
    while (at + 2 < pieces.size() && pieces[at + 2].dropped) at += 2;
  }
  return text;
}

// The folders in the order they give way: from the middle of each run of
// adjacent folders outwards.
std::vector<std::size_t> DropOrder(const std::vector<Piece>& pieces) {
  std::vector<std::size_t> order;
  for (std::size_t at = 0; at < pieces.size();) {
    if (!pieces[at].folder) {
      ++at;
      continue;
    }
    std::vector<std::size_t> run;
    while (at < pieces.size() && pieces[at].folder) {
      run.push_back(at);
      at += 2;
    }
    // Middle first, then alternately one further right and one further left.
    const std::size_t middle = (run.size() - 1) / 2;
    for (std::size_t step = 0; step < run.size(); ++step) {
      const std::size_t away = (step + 1) / 2;
      order.push_back(step % 2 == 1 ? run[middle + away] : run[middle - away]);
    }
  }
  return order;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of `text` that, followed by "…", fits.
std::string CutAtEnd(std::string_view text, int width, const TextWidth& measure) {
  std::size_t fits = 0;
  std::size_t low = 0;
  std::size_t high = text.size();
  while (low < high) {
    std::size_t mid = low + (high - low + 1) / 2;
    while (mid > low && mid < text.size() && IsContinuation(text[mid])) --mid;
    if (mid == low) break;
    if (measure(std::string(text.substr(0, mid)) + std::string(kEllipsis)) <= width) {
      fits = low = mid;
    } else {
      high = mid - 1;
    }
  }
  while (fits > 0 && fits < text.size() && IsContinuation(text[fits])) --fits;
  return std::string(text.substr(0, fits)) + std::string(kEllipsis);
}

}  // namespace

std::string FitNoteLine(std::string_view line, int width, const TextWidth& measure) {
  if (measure(line) <= width) return std::string(line);
  std::vector<Piece> pieces = Split(line);
  std::string text(line);
  for (std::size_t folder : DropOrder(pieces)) {
    pieces[folder].dropped = true;
    text = Join(pieces);
    if (measure(text) <= width) return text;
  }
  return CutAtEnd(text, width, measure);
}

}  // namespace colvane
