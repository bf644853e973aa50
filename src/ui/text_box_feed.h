// TextBoxFeed: the lines bound for one of the window's read-only boxes, kept
// until the next repaint and appended then in one piece; the box keeps the last lines only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace colvane {

// The most lines a box keeps: a run over more files drops its earliest lines.
inline constexpr int kMaxBoxLines = 100000;

class TextBoxFeed {
 public:
  // Makes `box` read-only (its text stays selectable) and bounds it to `max_lines`.
  TextBoxFeed(QPlainTextEdit& box, int max_lines = kMaxBoxLines);

  // One line, without its line end; line breaks inside it start further lines.
  void AddLine(std::string_view line);
  // Lines, each ended by LF or CR LF; a last line without its end is ended here.
  void AddLines(std::string_view text);
  // Appends what was added since the last flush to the box, at once.
  void Flush();
  // Empties the box, and drops what was not flushed yet.
  void Clear();

 private:
  void Add(std::string_view text);
  void DropSurplusLines();

  QPlainTextEdit& box_;
  int max_lines_;
  // The lines not in the box yet, in the system's 8-bit encoding, each ended by LF.
  std::string pending_;
  std::size_t pending_lines_ = 0;
};

}  // namespace colvane
