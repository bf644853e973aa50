// libFuzzer entry: one input is the whole content of one .srd file, and its
// first bytes are also its file name. It goes the way a listed file goes in a
// run (decoded, split into header line and body, AnalyseSource, then the
// report texts) and checks what must hold for any bytes: a reported name is
// never empty, never holds TAB, CR or LF and lies inside the text it was read
// from; and the report texts keep their layout whatever the names hold
// (every line ends in CR LF, no lone CR or LF, every FilesProcessed.txt file
// line has exactly one TAB, every ex_cols.txt line one TAB at its start or none).
// With the details asked for, the same text also goes through the readers of
// the references and the retrieve SQL, whose output must be UTF-8; and the raw
// bytes go straight to the PBSELECT, SQL and computed-field readers, which a
// source rarely reaches whole.
// Crashes, sanitizer findings and inputs that take too long are libFuzzer's to catch.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/computed_references.h"
#include "analysis/export_text.h"
#include "analysis/pbselect_reader.h"
#include "analysis/pbselect_sql.h"
#include "analysis/source_analysis.h"
#include "analysis/source_text.h"
#include "analysis/sql_references.h"
#include "reports/reports.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view name) {
  std::fprintf(stderr, "analysis_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(name.size()),
               name.data());
  std::abort();
}

// Calls `line` with each line of the text, without its CR LF; fails on a CR
// or LF outside a CR LF pair and on a text that does not end in CR LF.
template <typename LineCheck>
void ForEachLine(std::string_view text, const char* report, LineCheck line) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) Fail("a line without CR LF in", report);
    if (text[end] != '\r' || end + 1 >= text.size() || text[end + 1] != '\n') {
      Fail("a lone CR or LF in", report);
    }
    line(text.substr(start, end - start));
    start = end + 2;
  }
}

void CheckReportLayout(const colvane::ReportTexts& reports) {
  ForEachLine(reports.processed, "FilesProcessed.txt", [](std::string_view line) {
    if (std::count(line.begin(), line.end(), '\t') != 1) Fail("not one TAB in the line", line);
  });
  ForEachLine(reports.ex_cols, "ex_cols.txt", [](std::string_view line) {
    const auto tabs = std::count(line.begin(), line.end(), '\t');
    if (tabs > 1 || (tabs == 1 && line.front() != '\t')) Fail("a TAB inside the line", line);
  });
  colvane::RunTimes times;
  ForEachLine(colvane::FilesProcessedText(reports, times), "FilesProcessed.txt",
              [](std::string_view) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  colvane::SourceText source;
  source.buffer.assign(reinterpret_cast<const char*>(data), size);
  colvane::DecodeSourceText(source);

  // On Linux a file name may hold any byte but "/" and NUL.
  std::string file_name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 12));
  std::replace(file_name.begin(), file_name.end(), '/', '_');
  std::replace(file_name.begin(), file_name.end(), '\0', '_');
  file_name += ".srd";
  colvane::SourceAnalysis analysis;
  colvane::AnalyseSource(file_name, source, analysis);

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
  const std::string_view file = file_name;
  const bool in_text = dw.data() >= text_begin && dw.data() + dw.size() <= text_end;
  const bool in_name = dw.data() >= file.data() && dw.data() + dw.size() <= file.end();
  if (!dw.empty() && !in_text && !in_name) Fail("DataWindow name outside text and file name", dw);

  colvane::SourceAnalysis details;
  colvane::AnalyseSource(file_name, source, details, colvane::kEveryDetail);
  if (details.outcome != analysis.outcome) Fail("the details change the outcome", file_name);
  if (details.outcome == colvane::SourceOutcome::Listed) {
    const colvane::DataWindowText& text = details.details_text;
    if (!colvane::IsValidUtf8(text.sql)) Fail("SQL that is not UTF-8", text.sql);
    for (const colvane::TableReference& row : text.references) {
      if (!colvane::IsValidUtf8(row.table) || !colvane::IsValidUtf8(row.column)) {
        Fail("a reference that is not UTF-8", row.table + "." + row.column);
      }
    }  // ex_cols.csv's parts alone, as a run without the references reads them.
    colvane::SourceAnalysis columns;
    colvane::AnalyseSource(file_name, source, columns, {true, true, false});
    if (columns.details_text.columns != text.columns || columns.details_text.sql != text.sql ||
        columns.details_text.tables != text.tables) {
      Fail("the details without the references differ", file_name);
    }
  }
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::vector<colvane::TableReference> rows;
  colvane::ReadSqlReferences(raw, rows);
  colvane::PbSelect select;
  colvane::ReadPbSelect(raw, select);
  std::string sql;
  colvane::AppendPbSelectSql(select, sql);
  colvane::AppendPbSelectReferences(select, rows);
  std::vector<colvane::ColumnText> columns(1);
  columns[0].name = "a";
  columns[0].dbname = "t.a";
  colvane::AppendComputedReferences(raw, columns, rows);

  // Whatever the outcome, the names as a listed file would put them into the reports.
  colvane::ReportTexts reports;
  colvane::AddListedSource(reports, file_name, dw, analysis.column_names);
  CheckReportLayout(reports);
  return 0;
}
