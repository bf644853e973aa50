// libFuzzer entry: one input is the whole content of one .srd file. It goes
// the way a listed file goes in a run (decoded, split into header line and
// body, then AnalyseSource) and checks what must hold for any bytes: a
// reported name is never empty, never holds TAB, CR or LF (either would break
// the layout of ex_cols.txt) and lies inside the text it was read from.
// Crashes, sanitizer findings and inputs that take too long are libFuzzer's to catch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "analysis/source_analysis.h"
#include "analysis/source_text.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view name) {
  std::fprintf(stderr, "analysis_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(name.size()),
               name.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  colvane::SourceText source;
  source.buffer.assign(reinterpret_cast<const char*>(data), size);
  colvane::DecodeSourceText(source);

  constexpr std::string_view kFileName = "fuzz.srd";
  colvane::SourceAnalysis analysis;
  colvane::AnalyseSource(kFileName, source, analysis);

  const bool listed = analysis.outcome == colvane::SourceOutcome::Listed;
  if (!listed && !analysis.column_names.empty()) {
    Fail("names reported for a source that was not listed", analysis.column_names.front());
  }
  const char* text_begin = source.buffer.data();
  const char* text_end = text_begin + source.buffer.size();
  for (std::string_view name : analysis.column_names) {
    if (name.empty()) Fail("empty name", name);
    if (name.find_first_of("\t\r\n") != std::string_view::npos) Fail("TAB, CR or LF in", name);
    if (name.data() < text_begin || name.data() + name.size() > text_end) {
      Fail("name outside the text", name);
    }
  }
  const std::string_view dw = analysis.datawindow_name;
  const bool in_text = dw.data() >= text_begin && dw.data() + dw.size() <= text_end;
  const bool in_name = dw.data() >= kFileName.data() && dw.data() + dw.size() <= kFileName.end();
  if (!dw.empty() && !in_text && !in_name) Fail("DataWindow name outside text and file name", dw);
  return 0;
}
