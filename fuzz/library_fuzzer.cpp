// libFuzzer entry: one input is the whole content of one .pbl library. It is
// read, every source entry exported in both forms and every name checked as a
// file name, and what must hold for any bytes is checked: a library that fails
// has no entries; an entry either has its whole stated data or an error and no
// data; all entries' data together never outgrows the input; the entries are
// in their order; an export that succeeds starts with its header line.
// Crashes, sanitizer findings and slow inputs are libFuzzer's to catch.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/library_export.h"
#include "analysis/pbl_library.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view name) {
  std::fprintf(stderr, "library_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(name.size()),
               name.data());
  std::abort();
}

void CheckExport(const colvane::PblLibrary& library, const colvane::PblEntry& entry) {
  const std::string_view header = library.format == colvane::PblFormat::kUnicode
                                      ? "\xEF\xBB\xBF$PBExportHeader$"
                                      : "$PBExportHeader$";
  std::string out;
  const std::string file_problem = colvane::PblExportFileBytes(library, entry, out);
  if (file_problem.empty() != !out.empty()) Fail("export bytes and reason disagree", entry.name);
  if (file_problem.empty() && !out.starts_with(header)) Fail("export without header", entry.name);
  const std::string text_problem = colvane::PblExportText(library, entry, out);
  if (text_problem != file_problem) Fail("the two export forms disagree", entry.name);
  if (text_problem.empty() && !out.starts_with("$PBExportHeader$")) {
    Fail("text without header", entry.name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const colvane::PblLibrary library = colvane::ReadPblLibrary(bytes);
  if (!library.error.empty() && !library.entries.empty()) Fail("entries of a failed library", {});

  size_t all_data = 0;
  for (const colvane::PblEntry& entry : library.entries) {
    all_data += entry.data.size();
    if (entry.error.empty()) {
      if (entry.data.size() != entry.size) Fail("data not of the stated size", entry.name);
      if (entry.comment_bytes > entry.data.size()) Fail("comment past the data", entry.name);
    } else if (!entry.data.empty()) {
      Fail("data kept for a failed entry", entry.name);
    }
    const bool plain = colvane::ExportFileNameProblem(entry.name).empty();
    if (plain && (entry.name.find_first_of("/\\") != std::string::npos || entry.name == "." ||
                  entry.name == "..")) {
      Fail("a path taken for a file name", entry.name);
    }
    if (colvane::IsPblSourceEntry(entry.name)) CheckExport(library, entry);
  }
  if (all_data > size) Fail("more data than input", {});
  const auto before = [](const colvane::PblEntry& a, const colvane::PblEntry& b) {
    return colvane::PblNameBefore(a.name, b.name);
  };
  if (!std::is_sorted(library.entries.begin(), library.entries.end(), before)) {
    Fail("entries out of order", {});
  }
  return 0;
}
