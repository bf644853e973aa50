// libFuzzer entry: one input is the whole content of one .srd file. It goes
// the way a listed file goes in a run (read and decoded, split into header
// line and body, classified, then its table block read) and checks what must
// hold for any bytes: a reported name is never empty and never holds TAB, CR
// or LF, because either would break the layout of ex_cols.txt. Crashes, sanitizer findings
// and inputs that take too long are libFuzzer's to catch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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

// File services whose one file is the fuzzer's input, so that the input is
// read exactly as a run reads a file from disk (UTF-16 decoding included).
// Nothing else is reached while a source is read.
class InputFile : public colvane::FileServices {
 public:
  explicit InputFile(std::string_view bytes) : bytes_(bytes) {}

  colvane::FileStatus ReadWholeFile(const colvane::Path&, std::string& contents) override {
    contents.assign(bytes_);
    return {};
  }
  bool FolderExists(const colvane::Path&) override { return false; }
  colvane::Listing ListMatchingNames(const colvane::Path&, std::string_view) override { return {}; }
  colvane::FileStatus CreateFolder(const colvane::Path&) override { return Refused(); }
  colvane::FileStatus CopyFile(const colvane::Path&, const colvane::Path&, bool) override {
    return Refused();
  }
  std::unique_ptr<colvane::ReportFile> OpenReportFile(const colvane::Path&,
                                                      colvane::FileStatus& status) override {
    status = Refused();
    return nullptr;
  }
  colvane::FileStatus RenameFile(const colvane::Path&, const colvane::Path&) override {
    return Refused();
  }
  void RemoveFile(const colvane::Path&) override {}

 private:
  static colvane::FileStatus Refused() { return colvane::FileStatus::Failed("not in the fuzzer"); }
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  InputFile file(std::string_view(reinterpret_cast<const char*>(data), size));
  colvane::SourceText source;
  if (!colvane::ReadSourceText(file, "fuzz.srd", source).ok()) Fail("read failed", {});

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
