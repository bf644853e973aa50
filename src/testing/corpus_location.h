// Where the folder of real exports lies that the corpus test and the analysis
// benchmark read: COLVANE_CORPUS when set, else the build's default.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace colvane {

inline std::filesystem::path CorpusRoot(const char* default_location) {
  const char* setting = std::getenv("COLVANE_CORPUS");
  return setting != nullptr && *setting != '\0' ? std::filesystem::path(setting)
                                                : std::filesystem::path(default_location);
}

}  // namespace colvane
