// Reading a PowerBuilder library from memory: the largest of the real
// libraries, directory and every entry's data, then its sources exported.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/library_export.h"
#include "analysis/pbl_library.h"
#include "testing/shared_data.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

struct LargestLibrary {
  std::string name;
  std::string bytes;
};

// The largest .pbl of the shared libraries (SharedData), read once.
const LargestLibrary& Largest() {
  static const LargestLibrary largest = [] {
    LargestLibrary found;
    fs::path path;
    std::uintmax_t most = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(SharedData("libraries"), error), end;
         !error && it != end; it.increment(error)) {
      if (!it->is_regular_file() || it->path().extension() != ".pbl") continue;
      if (it->file_size() > most) {
        most = it->file_size();
        path = it->path();
      }
    }
    if (path.empty()) return found;
    std::ifstream in(path, std::ios::binary);
    found.name = path.filename().string();
    found.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return found;
  }();
  return largest;
}

bool LibraryReady(benchmark::State& bench, const LargestLibrary& library) {
  if (!library.bytes.empty()) return true;
  bench.SkipWithError(NoSharedData(SharedData("libraries")).c_str());
  return false;
}

// The directory walked and every entry's data chain read into the entry.
void BM_ReadPblLibrary(benchmark::State& bench) {
  const LargestLibrary& library = Largest();
  if (!LibraryReady(bench, library)) return;
  size_t entries = 0;
  for (auto _ : bench) {
    const PblLibrary read = ReadPblLibrary(library.bytes);
    entries = read.entries.size();
    benchmark::DoNotOptimize(read.entries.data());
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(library.bytes.size()));
  bench.SetLabel(library.name);
  bench.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadPblLibrary)->Unit(benchmark::kMillisecond);

// The library read, then each source entry's export file and run text made.
void BM_ReadAndExportSources(benchmark::State& bench) {
  const LargestLibrary& library = Largest();
  if (!LibraryReady(bench, library)) return;
  std::string bytes;
  std::string text;
  for (auto _ : bench) {
    const PblLibrary read = ReadPblLibrary(library.bytes);
    for (const PblEntry& entry : read.entries) {
      if (!IsPblSourceEntry(entry.name)) continue;
      benchmark::DoNotOptimize(PblExportFileBytes(read, entry, bytes));
      benchmark::DoNotOptimize(PblExportText(read, entry, text));
    }
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(library.bytes.size()));
  bench.SetLabel(library.name);
}
BENCHMARK(BM_ReadAndExportSources)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace colvane

BENCHMARK_MAIN();
