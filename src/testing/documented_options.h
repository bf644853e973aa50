// What a program's --help and its documents (manual pages, readmes) say about
// its options and exit statuses, so that tests can hold one against the other.
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace colvane {

// A file of the source tree (COLVANE_SOURCE_DIR, defined by the build of the
// test that reads it); empty when it cannot be read.
inline std::string SourceFile(const std::filesystem::path& relative) {
  std::ifstream in(std::filesystem::path(COLVANE_SOURCE_DIR) / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every long option ("--name") that `text` names, in any of its forms: plain,
// in Markdown, or in roff, where a hyphen is written "\-".
inline std::set<std::string> OptionsNamed(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
    plain += text[i];
  }
  std::set<std::string> options;
  for (size_t at = plain.find("--"); at != std::string::npos; at = plain.find("--", at + 2)) {
    if (at > 0 && plain[at - 1] == '-') continue;
    size_t end = at + 2;
    if (end == plain.size() || !std::islower(static_cast<unsigned char>(plain[end]))) continue;
    while (end < plain.size() &&
           (std::islower(static_cast<unsigned char>(plain[end])) ||
            std::isdigit(static_cast<unsigned char>(plain[end])) || plain[end] == '-')) {
      ++end;
    }
    options.insert(plain.substr(at, end - at));
  }
  return options;
}

// The options that a CLI11 --help offers: those at the start of its lines.
inline std::set<std::string> OptionsOfHelp(std::string_view help) {
  std::set<std::string> options;
  size_t line_start = 0;
  while (line_start < help.size()) {
    size_t line_end = help.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = help.size();
    const std::string_view line = help.substr(line_start, line_end - line_start);
    if (line.starts_with("  -")) {
      const std::set<std::string> named = OptionsNamed(line.substr(0, line.find("  ", 2)));
      options.insert(named.begin(), named.end());
    }
    line_start = line_end + 1;
  }
  return options;
}

// The exit statuses of a list whose lines start with one (after `indent`),
// such as "  4   the reports were written, ..."; from the line after the first
// that starts with `heading` to the first line that starts with neither the
// indent nor a blank.
inline std::set<int> ExitStatusesListed(std::string_view text, std::string_view heading,
                                        std::string_view indent) {
  std::set<int> statuses;
  size_t at = text.find(heading);
  if (at == std::string_view::npos) return statuses;
  at = text.find('\n', at);
  while (at != std::string_view::npos && at + 1 < text.size()) {
    const size_t start = at + 1;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with(indent) && !line.empty()) break;
    line.remove_prefix(std::min(indent.size(), line.size()));
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      statuses.insert(std::stoi(std::string(line)));
    }
    at = end;
  }
  return statuses;
}

}  // namespace colvane
