// The variables of a folder run, shared by the driver, the report appends and
// the analysis. The front end creates one RunState and keeps it for the life
// of the program; every run passes it by reference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_services.h"
#include "platform/local_time.h"

namespace colvane {

// Kind of data source of a file; 16-bit as the exports' tooling has it.
enum SourceKind : std::int16_t {
  KindTable = 3,   // the columns come from the table block
  KindNone = -22,  // no table block the classifier recognises; the run skips the file
};

struct RunState {
  std::string ExColsText;     // everything ex_cols.txt will hold, less its final line end
  std::string ProcessedText;  // the file lines of FilesProcessed.txt
  // The counters hold the true numbers: no 16-bit limit, so a large folder or
  // a long run is never reported with a wrapped total.
  std::int64_t FilesProcessed = 0;
  std::string VersionText;
  Path ErrorFolder;
  bool ErrorFolderMade = false;
  bool CopyFailed = false;
  std::string CurrentFile;     // bare name of the file being processed, as the reports write it
  std::string DataWindowName;  // name of the DataWindow in the current file
  colvane::SourceKind SourceKind = KindNone;
  // 1-based position of the first "retrieve" in the current file's body; 0 when absent.
  std::int64_t RetrievePos = 0;
  std::optional<WallTime> StartTime;
  std::optional<WallTime> EndTime;
  std::int64_t SecondsElapsed = 0;
};

}  // namespace colvane
