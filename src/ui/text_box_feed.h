// TextBoxFeed: the lines bound for one of the window's read-only boxes, kept in
// a store of its own: the latest shown while a run goes, all once the user reads.
#pragma once

#include <QObject>
#include <cstddef>
#include <string_view>

#include "present/box_lines.h"

class QPlainTextEdit;

namespace colvane {

class TextBoxFeed : public QObject {
 public:
  // Makes `box` read-only (its text stays selectable) and bounds it to `max_lines`.
  explicit TextBoxFeed(QPlainTextEdit& box, std::size_t max_lines = kMaxBoxLines);

  // One line, without its line end; line breaks inside it start further lines.
  void AddLine(std::string_view line);
  // Lines, each ended by LF or CR LF; a last line without its end is ended here.
  void AddLines(std::string_view text);
  // Shows the latest lines, as many as the box has room for, the last at its
  // bottom; it costs the same however many lines are kept.
  void ShowLatest();
  // Shows every kept line, the view at the last one.
  void ShowAll();
  // Shows the latest lines now, and every kept line as soon as the user turns
  // to the box: focuses it, clicks or turns the wheel in it, or takes its
  // scroll bar. Until then the box costs nothing more, however many lines it keeps.
  void ShowAllWhenRead();
  // Empties the box and the store.
  void Clear();

  std::size_t LineCount() const { return lines_.LineCount(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Added();

  QPlainTextEdit& box_;
  BoxLines lines_;
  bool latest_shown_ = true;    // the box shows the latest lines
  bool all_shown_ = true;       // the box shows every kept line
  bool all_when_read_ = false;  // ShowAll once the user turns to the box
};

}  // namespace colvane
