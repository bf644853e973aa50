// libFuzzer entry for the uses scanner: one input is one export, its first
// byte choosing the rules (odd: a DataWindow source, even: a window's script).
// It checks what must hold for any bytes: a use names a DataWindow inside the
// text, and a dynamic one none; a script's control never spans lines; the
// object's name lies inside the header or the file name; and a comment line
// added at the end changes no use, whatever the text left open before it (the
// line holds no quote, so that a literal left open stays open).
// Crashes, sanitizer findings and inputs that take too long are libFuzzer's to catch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/datawindow_uses.h"
#include "analysis/source_text.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "uses_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

bool Inside(std::string_view part, std::string_view whole) {
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string file_name = data[0] % 2 == 1 ? "d_fuzz.srd" : "w_fuzz.srw";
  colvane::SourceText source;
  source.buffer.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  colvane::DecodeSourceText(source);
  colvane::ObjectUses uses;
  colvane::ScanUses(file_name, source, uses);

  if (!Inside(uses.object, source.header) && !Inside(uses.object, file_name)) {
    Fail("object name outside header and file name", uses.object);
  }
  const bool script = !colvane::IsDataWindowSourceName(file_name);
  for (const colvane::DataWindowUse& use : uses.uses) {
    if (use.how == colvane::UseKind::Dynamic) {
      if (!use.datawindow.empty()) Fail("a dynamic use names a DataWindow", use.datawindow);
      continue;
    }
    if (use.datawindow.empty()) Fail("a use without its DataWindow", use.control);
    if (!Inside(use.datawindow, source.body)) Fail("DataWindow outside the body", use.datawindow);
    if (script && use.control.find_first_of("\r\n") != std::string::npos) {
      Fail("a script's control spans lines", use.control);
    }
  }

  colvane::SourceText commented;
  commented.buffer = source.buffer + "\r\n// dw_1.dataobject = d_x dddw.name=d_y\r\n";
  colvane::SplitSourceText(commented);
  colvane::ObjectUses again;
  colvane::ScanUses(file_name, commented, again);
  bool same = again.uses.size() == uses.uses.size();
  for (size_t i = 0; same && i < uses.uses.size(); ++i) {
    same = again.uses[i].how == uses.uses[i].how && again.uses[i].control == uses.uses[i].control &&
           again.uses[i].datawindow == uses.uses[i].datawindow;
  }
  if (!same) Fail("a comment line at the end changed the uses of", source.buffer);
  return 0;
}
