// The window's "Columns" grid at 200,000 rows: filtering it (the text a user
// types, and one that matches nothing, which reads every field), sorting it,
// and the bytes it holds. The rows are the corpus's own ex_cols.csv rows, as
// a run hands them to the window, repeated under other file names until
// there are enough.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "analysis/source_analysis.h"
#include "platform/disk_file_services.h"
#include "present/column_grid.h"
#include "reports/details_reports.h"
#include "run/run_options.h"
#include "run/source_reading.h"
#include "testing/shared_data.h"

namespace colvane {
namespace {

constexpr std::size_t kRows = 200000;

// The corpus's rows, as a run hands them to the window, over and over.
const std::string& Rows() {
  static const std::string rows = [] {
    struct Source {
      std::string name;
      DataWindowText details;
    };
    std::vector<Source> sources;
    DiskFileServices disk;
    for (const std::filesystem::path& path : CorpusExports(SharedData("corpus"))) {
      SourceText text;
      if (!ReadSource(disk, path, text, kLargestSource).ok()) continue;
      SourceAnalysis analysis;
      const std::string name = path.filename().string();
      AnalyseSource(name, text, analysis, {true, true, false});
      if (analysis.outcome != SourceOutcome::Listed) continue;
      sources.push_back({name, analysis.details_text});
    }
    std::string made;
    std::size_t count = 0;
    for (int copy = 0; count < kRows && !sources.empty(); ++copy) {
      for (const Source& source : sources) {
        const std::string file = "copy" + std::to_string(copy) + "/" + source.name;
        AppendGridRows({file, source.name}, source.details, made);
        count += source.details.columns.size();
        if (count >= kRows) break;
      }
    }
    return made;
  }();
  return rows;
}

ColumnGrid& FullGrid() {
  static ColumnGrid grid = [] {
    ColumnGrid filled;
    filled.AddRows(Rows());
    return filled;
  }();
  return grid;
}

void Filter(benchmark::State& state, const char* text) {
  ColumnGrid& grid = FullGrid();
  if (grid.RowCount() < kRows) {
    state.SkipWithError("the corpus gave no rows");
    return;
  }
  for (auto _ : state) {
    grid.SetFilter(text);
    benchmark::DoNotOptimize(grid.ShownCount());
  }
  state.counters["rows"] = static_cast<double>(grid.RowCount());
  state.counters["shown"] = static_cast<double>(grid.ShownCount());
  state.counters["held_bytes"] = static_cast<double>(grid.HeldBytes());
  grid.SetFilter("");
}

void BM_FilterGridByTableColumn(benchmark::State& state) { Filter(state, "customer.customerid"); }
void BM_FilterGridMatchingNothing(benchmark::State& state) { Filter(state, "qqqqxqqqq"); }

void BM_SortGridByName(benchmark::State& state) {
  ColumnGrid& grid = FullGrid();
  bool descending = false;
  for (auto _ : state) {
    grid.SortBy(3, descending);
    descending = !descending;
    benchmark::DoNotOptimize(grid.ShownCount());
  }
  grid.Unsort();
}

BENCHMARK(BM_FilterGridByTableColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterGridMatchingNothing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortGridByName)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace colvane

BENCHMARK_MAIN();
