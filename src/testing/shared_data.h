// Where the real exports, libraries and solutions lie that some tests and
// benchmarks read: $COLVANE_SHARED when set, else ../shared beside the project.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace colvane {

// The folder `part` (corpus, libraries, solutions) of the shared data.
// COLVANE_DEFAULT_SHARED is defined by the build for whatever links colvane_testing.
inline std::filesystem::path SharedData(const char* part) {
  const char* setting = std::getenv("COLVANE_SHARED");
  const std::filesystem::path root = setting != nullptr && *setting != '\0'
                                         ? std::filesystem::path(setting)
                                         : std::filesystem::path(COLVANE_DEFAULT_SHARED);
  return root / part;
}

// Why a test that needs the shared folder `part` is skipped. It starts with
// "no ../shared", the reason by which scripts/test counts such skips.
inline std::string NoSharedData(const std::filesystem::path& part) {
  return "no ../shared: " + part.string() +
         " is missing (set COLVANE_SHARED to the folder that holds corpus/, libraries/ and "
         "solutions/)";
}

// Every .srd file below `root`, sorted; none when it cannot be read.
inline std::vector<std::filesystem::path> CorpusExports(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".srd") paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace colvane
