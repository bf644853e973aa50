// The analysis alone: AnalyseSource over every export of the corpus, held in
// memory, the report texts built from it, and the details of the table
// blocks, so that no disk time is counted. The rate is in bytes of whole
// files per second, on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/classifier.h"
#include "analysis/column_details.h"
#include "analysis/source_analysis.h"
#include "analysis/table_extraction.h"
#include "platform/disk_file_services.h"
#include "reports/reports.h"
#include "run/run_options.h"
#include "run/source_reading.h"
#include "testing/shared_data.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

struct CorpusFile {
  std::string name;   // bare file name, as the reports write it
  SourceText source;  // read and split once
};

struct Corpus {
  std::vector<std::unique_ptr<CorpusFile>> files;
  std::int64_t bytes = 0;
};

// Every .srd file under the corpus folder (SharedData: COLVANE_SHARED when set, else
// ../shared/corpus beside the project), in a fixed order. Each SourceText
// lives behind its own pointer so that its views into its buffer stay valid.
const Corpus& LoadedCorpus() {
  static const Corpus corpus = [] {
    Corpus loaded;
    std::vector<fs::path> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(SharedData("corpus"), error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file() && it->path().extension() == ".srd") paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    DiskFileServices disk;
    for (const fs::path& path : paths) {
      auto file = std::make_unique<CorpusFile>();
      file->name = path.filename().string();
      if (!ReadSource(disk, path, file->source, kLargestSource).ok()) continue;
      loaded.bytes += static_cast<std::int64_t>(file->source.buffer.size());
      loaded.files.push_back(std::move(file));
    }
    return loaded;
  }();
  return corpus;
}

bool CorpusReady(benchmark::State& bench, const Corpus& corpus) {
  if (!corpus.files.empty()) return true;
  bench.SkipWithError("no .srd files in the corpus (set COLVANE_SHARED)");
  return false;
}

// What the run does with each file once it is read: analyse it, and for a
// listed file add its block and line to the report texts.
void BM_AnalyseAndReport(benchmark::State& bench) {
  const Corpus& corpus = LoadedCorpus();
  if (!CorpusReady(bench, corpus)) return;
  ReportTexts reports;
  SourceAnalysis analysis;
  for (auto _ : bench) {
    // Each pass starts the reports afresh, as a run does; their room is kept.
    reports.ex_cols.clear();
    reports.processed.clear();
    reports.files_processed = 0;
    for (const auto& file : corpus.files) {
      AnalyseSource(file->name, file->source, analysis);
      if (analysis.outcome == SourceOutcome::Listed) {
        AddListedSource(reports, file->name, analysis.datawindow_name, analysis.column_names);
      }
    }
    benchmark::DoNotOptimize(reports.ex_cols.data());
    benchmark::DoNotOptimize(reports.processed.data());
  }
  bench.SetBytesProcessed(bench.iterations() * corpus.bytes);
  bench.counters["files"] = static_cast<double>(corpus.files.size());
}
BENCHMARK(BM_AnalyseAndReport)->Unit(benchmark::kMillisecond);

// The two halves on their own, to tell where the time of the whole goes.
void BM_Classify(benchmark::State& bench) {
  const Corpus& corpus = LoadedCorpus();
  if (!CorpusReady(bench, corpus)) return;
  for (auto _ : bench) {
    for (const auto& file : corpus.files) benchmark::DoNotOptimize(ClassifySource(file->source));
  }
  bench.SetBytesProcessed(bench.iterations() * corpus.bytes);
}
BENCHMARK(BM_Classify)->Unit(benchmark::kMillisecond);

void BM_FindTableColumns(benchmark::State& bench) {
  const Corpus& corpus = LoadedCorpus();
  if (!CorpusReady(bench, corpus)) return;
  std::vector<std::string_view> names;
  for (auto _ : bench) {
    for (const auto& file : corpus.files) {
      benchmark::DoNotOptimize(FindTableColumns(file->source.body, names));
    }
  }
  bench.SetBytesProcessed(bench.iterations() * corpus.bytes);
}
BENCHMARK(BM_FindTableColumns)->Unit(benchmark::kMillisecond);

// The pass that reads the details with the names, and then their decoding to
// UTF-8 as the details reports need it: what the details add to the names.
void BM_ReadTableBlock(benchmark::State& bench) {
  const Corpus& corpus = LoadedCorpus();
  if (!CorpusReady(bench, corpus)) return;
  std::vector<std::string_view> names;
  DataWindowDetails details;
  for (auto _ : bench) {
    for (const auto& file : corpus.files) {
      benchmark::DoNotOptimize(ReadTableBlock(file->source.body, names, details));
    }
  }
  bench.SetBytesProcessed(bench.iterations() * corpus.bytes);
}
BENCHMARK(BM_ReadTableBlock)->Unit(benchmark::kMillisecond);

void BM_ReadAndDecodeDetails(benchmark::State& bench) {
  const Corpus& corpus = LoadedCorpus();
  if (!CorpusReady(bench, corpus)) return;
  std::vector<std::string_view> names;
  DataWindowDetails details;
  DataWindowText text;
  for (auto _ : bench) {
    for (const auto& file : corpus.files) {
      if (ReadTableBlock(file->source.body, names, details)) {
        DecodeDetails(details, EncodingOf(file->source.buffer), text);
        benchmark::DoNotOptimize(text.columns.data());
      }
    }
  }
  bench.SetBytesProcessed(bench.iterations() * corpus.bytes);
}
BENCHMARK(BM_ReadAndDecodeDetails)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace colvane

BENCHMARK_MAIN();
