// colvane-cli's RunView: a progress line on a terminal, messages on the
// standard streams.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "present/run_view.h"

namespace colvane {

struct TerminalViewOptions {
  bool quiet = false;     // no progress line, no completion message
  bool progress = false;  // stderr is a terminal: draw the progress line
};

class TerminalView : public RunView {
 public:
  TerminalView(TerminalViewOptions options, std::FILE* out, std::FILE* err)
      : options_(options), out_(out), err_(err) {}
  ~TerminalView() override { ClearProgress(); }
  TerminalView(const TerminalView&) = delete;
  TerminalView& operator=(const TerminalView&) = delete;

  void ShowFileCount(std::int64_t count) override { count_ = count; }
  void ShowSeconds(std::int64_t seconds) override { seconds_ = seconds; }
  void RefreshView() override;
  void ShowError(const std::string& message) override;
  void ShowInfo(const std::string& message, const std::string& title) override;
  void ShowWarning(const std::string& message) override;
  void ShowFilesListed(std::int64_t count) override { listed_ = count; }

 private:
  bool DrawsProgress() const { return options_.progress && !options_.quiet; }
  void DrawProgress();
  void ClearProgress();

  TerminalViewOptions options_;
  std::FILE* out_;
  std::FILE* err_;
  std::int64_t count_ = 0;
  std::int64_t seconds_ = 0;
  std::int64_t listed_ = 0;
  size_t line_shown_ = 0;  // the length of the progress line on screen, 0 for none
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace colvane
