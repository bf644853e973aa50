// The analysis alone: classification, table-block extraction and the details
// over every export of the corpus, held in memory, so that no disk time is counted. The
// rate is in bytes of whole files per second, on one core.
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
#include "analysis/corpus_location.h"
#include "analysis/source_text.h"
#include "analysis/table_extraction.h"
#include "platform/disk_file_services.h"
#include "run/run_state.h"
#include "run/run_view.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

struct CorpusFile {
  std::string name;   // bare file name, as the run's CurrentFile holds it
  SourceText source;  // read and split once
};

struct Corpus {
  std::vector<std::unique_ptr<CorpusFile>> files;
  std::int64_t bytes = 0;
};

// Every .srd file under the corpus folder (COLVANE_CORPUS when set, else
// ../shared/corpus beside the project), in a fixed order. Each SourceText
// lives behind its own pointer so that its views into its buffer stay valid.
const Corpus& LoadedCorpus() {
  static const Corpus corpus = [] {
    Corpus loaded;
    std::vector<fs::path> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(CorpusRoot(COLVANE_DEFAULT_CORPUS), error), end;
         !error && it != end; it.increment(error)) {
      if (it->is_regular_file() && it->path().extension() == ".srd") paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    DiskFileServices disk;
    for (const fs::path& path : paths) {
      auto file = std::make_unique<CorpusFile>();
      file->name = path.filename().string();
      if (!ReadSourceText(disk, path, file->source).ok()) continue;
      loaded.bytes += static_cast<std::int64_t>(file->source.buffer.size());
      loaded.files.push_back(std::move(file));
    }
    return loaded;
  }();
  return corpus;
}

class SilentView : public RunView {
 public:
  void ShowFileCount(std::int64_t) override {}
  void ShowSeconds(std::int64_t) override {}
  void RefreshView() override {}
  void ShowError(const std::string&) override {}
  void ShowInfo(const std::string&, const std::string&) override {}
};

bool CorpusReady(benchmark::State& bench, const Corpus& corpus) {
  if (!corpus.files.empty()) return true;
  bench.SkipWithError("no .srd files in the corpus (set COLVANE_CORPUS)");
  return false;
}

// What the run does with each file once it is read: classify it, and for a
// KindTable file extract its columns into the report texts. The copy option
// is off, so a failed file touches no disk.
void BM_ClassifyAndExtract(benchmark::State& bench) {
  const Corpus& corpus = LoadedCorpus();
  if (!CorpusReady(bench, corpus)) return;
  DiskFileServices disk;
  SilentView view;
  RunState state;
  state.CopyFailed = false;
  const Path folder = "corpus";
  for (auto _ : bench) {
    // Each pass starts the reports afresh, as a run does; their room is kept.
    state.ExColsText.clear();
    state.ProcessedText.clear();
    state.FilesProcessed = 0;
    for (const auto& file : corpus.files) {
      state.CurrentFile = file->name;
      state.RetrievePos = 0;
      state.SourceKind = ClassifySource(state, file->source);
      if (state.SourceKind == KindTable) {
        ExtractTableColumns(state, {disk, view}, folder, Path(file->name), file->source);
      }
    }
    benchmark::DoNotOptimize(state.ExColsText.data());
    benchmark::DoNotOptimize(state.ProcessedText.data());
  }
  bench.SetBytesProcessed(bench.iterations() * corpus.bytes);
  bench.counters["files"] = static_cast<double>(corpus.files.size());
}
BENCHMARK(BM_ClassifyAndExtract)->Unit(benchmark::kMillisecond);

// The two halves on their own, to tell where the time of the whole goes.
void BM_Classify(benchmark::State& bench) {
  const Corpus& corpus = LoadedCorpus();
  if (!CorpusReady(bench, corpus)) return;
  RunState state;
  for (auto _ : bench) {
    for (const auto& file : corpus.files) {
      state.CurrentFile = file->name;
      state.RetrievePos = 0;
      benchmark::DoNotOptimize(ClassifySource(state, file->source));
    }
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
