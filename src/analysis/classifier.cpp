// Source classification. Until the analysis is built every file is KindNone,
// so a run counts and skips each listed file.
#include "analysis/classifier.h"

#include "analysis/text_primitives.h"

namespace colvane {

SourceKind ClassifySource(RunState& state, const SourceText& source) {
  (void)source;
  state.DataWindowName = std::string(
      SubText(state.CurrentFile, 1, std::max<TextPos>(0, TextLength(state.CurrentFile) - 4)));
  return KindNone;
}

}  // namespace colvane
