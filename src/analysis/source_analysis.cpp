// The analysis of one source: classification, then the table block.
#include "analysis/source_analysis.h"

#include "analysis/classifier.h"
#include "analysis/table_extraction.h"

namespace colvane {

void AnalyseSource(std::string_view file_name, const SourceText& text, SourceAnalysis& result,
                   DetailsNeeds details) {
  result.datawindow_name = DataWindowName(file_name, text.header);
  result.column_names.clear();
  if (ClassifySource(text) != KindTable) {
    result.outcome = SourceOutcome::NotTable;
    return;
  }
  if (details.Any()) {
    // The computed fields stand after the block: read only for the references.
    if (ReadTableBlock(text.body, result.column_names, result.details, details.references)) {
      DecodeDetails(result.details, EncodingOf(text.buffer), result.details_text, details);
      result.outcome = SourceOutcome::Listed;
      return;
    }
    // Failed: the names-only pass tells why.
  }
  switch (FindTableColumns(text.body, result.column_names)) {
    case TableBlockStatus::Read:
      result.outcome = SourceOutcome::Listed;
      return;
    case TableBlockStatus::NoBlock:
      result.outcome = SourceOutcome::NoTableBlock;
      return;
    case TableBlockStatus::Unbalanced:
      result.outcome = SourceOutcome::UnbalancedBlock;
      return;
  }
}

}  // namespace colvane
