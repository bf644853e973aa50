// The first step of every file's analysis: the DataWindow's name from the
// header line, where "retrieve" first stands, and the file's SourceKind.
#pragma once

#include "analysis/source_text.h"
#include "run/run_state.h"

namespace colvane {

// Sets DataWindowName (from the header line; CurrentFile less its last four
// characters as the fall-back) and, when the body holds "retrieve",
// RetrievePos. KindTable when the first "table" of the body stands ahead of its
// first "dbname"; KindNone otherwise, and for an empty or unreadable file.
SourceKind ClassifySource(RunState& state, const SourceText& source);

}  // namespace colvane
