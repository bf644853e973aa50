// A RunView for tests: keeps every call so that a test can check what the
// user was shown, and in which order.
#pragma once

#include <string>
#include <vector>

#include "run/run_view.h"

namespace colvane {

class RecordingView : public RunView {
 public:
  std::vector<std::int64_t> counts;
  std::vector<std::int64_t> seconds;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<std::pair<std::string, std::string>> infos;  // message, title
  std::vector<std::string> file_lines;
  std::vector<std::string> blocks;
  std::int64_t listed = -1;
  int refreshes = 0;
  // StopRequested answers true once this many files have been counted.
  std::int64_t stop_after = -1;

  void ShowFileCount(std::int64_t count) override { counts.push_back(count); }
  void ShowSeconds(std::int64_t value) override { seconds.push_back(value); }
  void RefreshView() override { ++refreshes; }
  void ShowError(const std::string& message) override { errors.push_back(message); }
  void ShowInfo(const std::string& message, const std::string& title) override {
    infos.emplace_back(message, title);
  }
  void ShowWarning(const std::string& message) override { warnings.push_back(message); }
  void ShowFilesListed(std::int64_t count) override { listed = count; }
  void ShowFileLine(const std::string& line) override { file_lines.push_back(line); }
  void ShowColumnBlock(std::string_view block) override { blocks.emplace_back(block); }
  bool StopRequested() override {
    return stop_after >= 0 && static_cast<std::int64_t>(counts.size()) >= stop_after;
  }
};

}  // namespace colvane
