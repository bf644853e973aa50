// The progress line is redrawn in place at most ten times a second, so that a
// run over many small files does not spend its time writing to the terminal.
// It is cut to the terminal's width, asked afresh at each redraw so that it
// follows a resize, and wiped before anything else is written.
#include "cli/terminal_view.h"

#include <algorithm>
#include <string>

#include "cli/terminal_output.h"

namespace colvane {
namespace {

constexpr int kAssumedColumns = 80;
constexpr size_t kFullBar = 30;
constexpr size_t kShortestBar = 5;

// The line for `columns` columns, one less than the terminal has, so that the
// cursor never moves past the last column and the terminal never wraps it.
std::string ProgressLine(std::int64_t count, std::int64_t listed, std::int64_t seconds,
                         int columns) {
  const size_t room = static_cast<size_t>(std::max(columns, 2) - 1);
  const std::string files = std::to_string(count) + " of " + std::to_string(listed) + " files";
  const std::string time = std::to_string(seconds) + " s";
  const size_t around_bar = files.size() + time.size() + 4;  // " [", "] "
  if (room >= around_bar + kShortestBar) {
    const size_t width = std::min(kFullBar, room - around_bar);
    const size_t filled =
        listed > 0 ? static_cast<size_t>(count) * width / static_cast<size_t>(listed) : 0;
    std::string bar(std::min(filled, width), '#');
    bar.resize(width, '.');
    return files + " [" + bar + "] " + time;
  }
  std::string line = files + ' ' + time;
  if (line.size() > room) line.resize(room);
  return line;
}

std::string WithoutLeadingBlanks(const std::string& message) {
  const size_t first = message.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : message.substr(first);
}

}  // namespace

void TerminalView::RefreshView() {
  if (!DrawsProgress()) return;
  auto now = std::chrono::steady_clock::now();
  if (line_shown_ != 0 && count_ != listed_ && now - last_draw_ < std::chrono::milliseconds(100)) {
    return;
  }
  last_draw_ = now;
  DrawProgress();
}

void TerminalView::DrawProgress() {
  int columns = TerminalColumns(err_);
  if (columns <= 0) columns = kAssumedColumns;
  const std::string line = ProgressLine(count_, listed_, seconds_, columns);
  // What a longer line before it leaves at the end is wiped.
#ifdef _WIN32
  std::string text(1, '\r');
  text += line;
  if (line_shown_ > line.size()) text.append(line_shown_ - line.size(), ' ');
  line_shown_ = text.size() - 1;
#else
  const std::string text = "\r" + line + "\x1b[K";
  line_shown_ = line.size();
#endif
  WriteText(err_, text);
}

void TerminalView::ClearProgress() {
  if (line_shown_ == 0) return;
#ifdef _WIN32
  // The console takes no escape sequences unless asked to; blanks wipe the line.
  std::string blanks(line_shown_ + 2, ' ');
  blanks.front() = blanks.back() = '\r';
  WriteText(err_, blanks);
#else
  WriteText(err_, "\r\x1b[K");
#endif
  line_shown_ = 0;
}

void TerminalView::ShowError(const std::string& message) {
  ClearProgress();
  WriteText(err_, "colvane-cli: error: " + WithoutLeadingBlanks(message) + "\n");
}

void TerminalView::ShowWarning(const std::string& message) {
  ClearProgress();
  WriteText(err_, "colvane-cli: warning: " + message + "\n");
}

void TerminalView::ShowInfo(const std::string& message, const std::string& title) {
  ClearProgress();
  if (options_.quiet) return;
  WriteText(out_, title + ": " + message + "\n");
}

}  // namespace colvane
