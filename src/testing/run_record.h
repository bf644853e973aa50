// What a run over a real folder left for the user: the view's events in order,
// both reports without their times, and the copies in Error_files, so that
// runs of one folder with different numbers of workers can be compared whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "reports/reports.h"
#include "run/folder_run.h"
#include "testing/folder_checksums.h"
#include "testing/recording_view.h"

namespace colvane {

struct RunRecord {
  RunOutcome outcome = RunOutcome::Refused;
  std::vector<std::string> events;  // the folder's path written as FOLDER
  std::string ex_cols;
  std::string processed;                      // up to "Start Time: ", which differs from run to run
  std::map<std::string, std::string> copies;  // the files in Error_files, by name
};

inline RunRecord RecordRun(const std::filesystem::path& folder, RunOutcome outcome,
                           const RecordingView& view) {
  RunRecord record;
  record.outcome = outcome;
  // Messages name the folder; two copies of a folder are compared as one.
  const std::string folder_text = folder.string();
  for (std::string event : view.events) {
    for (size_t at; (at = event.find(folder_text)) != std::string::npos;) {
      event.replace(at, folder_text.size(), "FOLDER");
    }
    record.events.push_back(std::move(event));
  }
  record.ex_cols = ReadWholeTestFile(folder / kExColsName);
  const std::string processed = ReadWholeTestFile(folder / kFilesProcessedName);
  record.processed = processed.substr(0, processed.find("Start Time: "));
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder / "Error_files", error), end;
       !error && it != end; it.increment(error)) {
    record.copies[it->path().filename().string()] = ReadWholeTestFile(it->path());
  }
  return record;
}

// The second run showed, wrote and copied exactly what the first did.
inline void ExpectSameRun(const RunRecord& first, const RunRecord& second) {
  EXPECT_EQ(first.outcome, second.outcome);
  EXPECT_EQ(first.events.size(), second.events.size());
  for (size_t i = 0; i < std::min(first.events.size(), second.events.size()); ++i) {
    if (first.events[i] != second.events[i]) {
      ADD_FAILURE() << "event " << i << ": \"" << first.events[i] << "\" then \""
                    << second.events[i] << '"';
      break;
    }
  }
  EXPECT_TRUE(first.ex_cols == second.ex_cols) << "ex_cols.txt differs";
  EXPECT_TRUE(first.processed == second.processed) << "FilesProcessed.txt differs";
  EXPECT_TRUE(first.copies == second.copies) << "Error_files differs";
}

}  // namespace colvane
