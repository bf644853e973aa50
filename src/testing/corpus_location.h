// Where the folder of real exports lies that the corpus tests and the analysis
// benchmark read (COLVANE_CORPUS when set, else the build's default), and its files.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace colvane {

inline std::filesystem::path CorpusRoot(const char* default_location) {
  const char* setting = std::getenv("COLVANE_CORPUS");
  return setting != nullptr && *setting != '\0' ? std::filesystem::path(setting)
                                                : std::filesystem::path(default_location);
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
