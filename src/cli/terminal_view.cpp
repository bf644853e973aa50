// The progress line is redrawn in place at most ten times a second, so that a
// run over many small files does not spend its time writing to the terminal.
#include "cli/terminal_view.h"

#include <string>

namespace colvane {

void TerminalView::RefreshView() {
  if (!DrawsProgress()) return;
  auto now = std::chrono::steady_clock::now();
  if (line_shown_ && count_ != listed_ && now - last_draw_ < std::chrono::milliseconds(100)) {
    return;
  }
  last_draw_ = now;
  DrawProgress();
}

void TerminalView::DrawProgress() {
  constexpr int kBarWidth = 30;
  int filled = listed_ > 0 ? static_cast<int>(count_ * kBarWidth / listed_) : 0;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(err_, "\r%lld of %lld files [%s] %lld s", static_cast<long long>(count_),
               static_cast<long long>(listed_), bar.c_str(), static_cast<long long>(seconds_));
  std::fflush(err_);
  line_shown_ = true;
}

void TerminalView::ClearProgress() {
  if (!line_shown_) return;
  std::fputc('\n', err_);
  line_shown_ = false;
}

void TerminalView::ShowError(const std::string& message) {
  ClearProgress();
  std::fprintf(err_, "colvane-cli: error: %s\n", message.c_str());
  std::fflush(err_);
}

void TerminalView::ShowWarning(const std::string& message) {
  ClearProgress();
  std::fprintf(err_, "colvane-cli: warning: %s\n", message.c_str());
  std::fflush(err_);
}

void TerminalView::ShowInfo(const std::string& message, const std::string& title) {
  ClearProgress();
  if (options_.quiet) return;
  std::fprintf(out_, "%s: %s\n", title.c_str(), message.c_str());
  std::fflush(out_);
}

}  // namespace colvane
