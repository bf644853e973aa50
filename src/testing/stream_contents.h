// What a test has written to a C stream (a tmpfile standing for a terminal).
#pragma once

#include <cstdio>
#include <string>

namespace colvane {

// Everything written to `file` so far; the stream stays open for more.
inline std::string StreamContents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char chunk[256];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
  std::fseek(file, 0, SEEK_END);
  return text;
}

}  // namespace colvane
