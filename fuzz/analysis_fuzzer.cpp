// libFuzzer entry: one input is the whole content of one .srd file. It goes
// the way a listed file goes in a run (split into header line and body, then
// classified, then its table block read) and checks what must hold for any
// bytes: a reported name is never empty and never holds TAB, CR or LF, because
// either would break the layout of ex_cols.txt. Crashes, sanitizer findings
// and inputs that take too long are libFuzzer's to catch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "analysis/classifier.h"
#include "analysis/source_text.h"
#include "analysis/table_extraction.h"
#include "run/run_state.h"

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
  colvane::SplitSourceText(source);

  colvane::RunState state;
  state.CurrentFile = "fuzz.srd";
  state.SourceKind = colvane::ClassifySource(state, source);

  // The reader runs on every body, not only on KindTable ones: the extraction
  // must cope with whatever the classifier lets through, and more.
  std::vector<std::string_view> names;
  const bool found = colvane::FindTableColumns(source.body, names);
  if (!found && !names.empty()) Fail("names reported for a failed block", names.front());
  const char* body_begin = source.body.data();
  const char* body_end = body_begin + source.body.size();
  for (std::string_view name : names) {
    if (name.empty()) Fail("empty name", name);
    if (name.find_first_of("\t\r\n") != std::string_view::npos) Fail("TAB, CR or LF in", name);
    if (name.data() < body_begin || name.data() + name.size() > body_end) {
      Fail("name outside the body", name);
    }
  }
  return 0;
}
