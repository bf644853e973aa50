// What one source gives: the analysis of a file's name and text, with no disk,
// no report and no view involved. The run calls this for every listed source.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/column_details.h"
#include "analysis/source_text.h"

namespace colvane {

enum class SourceOutcome {
  Listed,           // the columns were read from the table block
  NotTable,         // no table block the classifier recognises; skipped
  NoTableBlock,     // classified as a table DataWindow, but no block can be cut out
  UnbalancedBlock,  // the same, with a block that is never closed
};

inline bool IsFailure(SourceOutcome outcome) {
  return outcome == SourceOutcome::NoTableBlock || outcome == SourceOutcome::UnbalancedBlock;
}

struct SourceAnalysis {
  SourceOutcome outcome = SourceOutcome::NotTable;
  // Views into the analysed text or the file name; valid while both are.
  std::string_view datawindow_name;
  std::vector<std::string_view> column_names;  // Listed only
  // With details asked for, and Listed: the block's details as UTF-8 text,
  // with what was asked for.
  DataWindowDetails details;
  DataWindowText details_text;
};

// Analyses one decoded source. `file_name` is the name the reports give the
// file (it supplies the DataWindow name when the header line holds none).
// `result` is overwritten; its vector's room is reused from source to source.
// When `details` asks for any, the same pass also reads each column entry's
// details and the data source, decoded into `details_text` with the parts asked for.
void AnalyseSource(std::string_view file_name, const SourceText& text, SourceAnalysis& result,
                   DetailsNeeds details = {});

}  // namespace colvane
