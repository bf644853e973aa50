// A RunView for tests: keeps every call so that a test can check what the
// user was shown, and in which order.
#pragma once

#include <string>
#include <vector>

#include "present/run_view.h"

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
  // Every call in the order it came, as text; the seconds without their value,
  // so that two runs of one folder give the same events.
  std::vector<std::string> events;

  void ShowFileCount(std::int64_t count) override {
    counts.push_back(count);
    events.push_back("count " + std::to_string(count));
  }
  void ShowSeconds(std::int64_t value) override {
    seconds.push_back(value);
    events.push_back("seconds");
  }
  void RefreshView() override {
    ++refreshes;
    events.push_back("refresh");
  }
  void ShowError(const std::string& message) override {
    errors.push_back(message);
    events.push_back("error " + message);
  }
  void ShowInfo(const std::string& message, const std::string& title) override {
    infos.emplace_back(message, title);
    events.push_back("info " + title + ": " + message);
  }
  void ShowWarning(const std::string& message) override {
    warnings.push_back(message);
    events.push_back("warning " + message);
  }
  void ShowFilesListed(std::int64_t count) override {
    listed = count;
    events.push_back("listed " + std::to_string(count));
  }
  void ShowFileLine(const std::string& line) override {
    file_lines.push_back(line);
    events.push_back("line " + line);
  }
  void ShowColumnBlock(std::string_view block) override {
    blocks.emplace_back(block);
    events.push_back("block " + std::string(block));
  }
  bool StopRequested() override {
    events.push_back("stop?");
    return stop_after >= 0 && static_cast<std::int64_t>(counts.size()) >= stop_after;
  }
};

}  // namespace colvane
