// Checksums of the files of a test folder, for tests that prove a run changed
// no file but the two reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "reports/reports.h"

namespace colvane {

// The whole file, read in one piece (the large test files make a
// character-by-character read slow).
inline std::string ReadWholeTestFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Checksums of every regular file directly in `folder` except the two reports
// and the lock file that guards them, by name. FIFOs and dangling links are
// left out (and never opened).
inline std::map<std::string, std::uint64_t> NonReportChecksums(
    const std::filesystem::path& folder) {
  std::map<std::string, std::uint64_t> sums;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == kExColsName || name == kFilesProcessedName ||
        name == kFolderLockName) {
      continue;
    }
    sums[name] = Checksum(ReadWholeTestFile(entry.path()));
  }
  return sums;
}

}  // namespace colvane
