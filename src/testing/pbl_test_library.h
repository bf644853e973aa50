// Small PowerBuilder libraries written in memory for tests, with the offsets
// of their parts, so that a test can damage one field and see what comes of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pbl_library.h"

namespace colvane {

inline void Put16(std::string& bytes, size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

inline void Put32(std::string& bytes, size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

struct BuiltLibrary {
  std::string bytes;
  std::vector<size_t> nodes;                // offset of each node, by number (0 is the root)
  std::vector<size_t> entries;              // offset of each ENT*, in the order added
  std::vector<std::vector<size_t>> chains;  // the data blocks of each entry
  size_t fields_at = 0;  // from ENT* to the first block's offset; size +4, time +8, lengths +12
};

class TestLibraryBuilder {
 public:
  explicit TestLibraryBuilder(PblFormat format, std::string_view comment = "")
      : format_(format), comment_(Stored(comment)) {}

  // ASCII text in the library's encoding.
  std::string Stored(std::string_view ascii) const {
    std::string stored;
    for (const char c : ascii) {
      stored += c;
      if (format_ == PblFormat::kUnicode) stored += '\0';
    }
    return stored;
  }

  // A new node as the left or right child of node `parent`; returns its number.
  size_t AddNode(size_t parent, bool right) {
    nodes_.push_back({parent, right, {}});
    return nodes_.size() - 1;
  }

  // An entry in node `node`; the name, comment and payload are given as stored.
  void AddStoredEntry(std::string name, std::string comment, std::string payload, size_t node = 0,
                      std::uint32_t time = 1700000000) {
    nodes_[node].entries.push_back(entries_.size());
    entries_.push_back({std::move(name), std::move(comment), std::move(payload), time});
  }

  void AddEntry(std::string_view name, std::string_view comment, std::string_view payload,
                size_t node = 0) {
    AddStoredEntry(Stored(name), Stored(comment), std::string(payload), node);
  }

  // Header, free-block map, the nodes, then each entry's data blocks in turn.
  BuiltLibrary Build() const {
    const bool unicode = format_ == PblFormat::kUnicode;
    const size_t unit = unicode ? 2 : 1;
    BuiltLibrary built;
    built.fields_at = unicode ? 12 : 8;
    std::string& bytes = built.bytes;
    bytes.assign(unicode ? 1536 : 1024, '\0');
    bytes.replace(0, 4, "HDR*");
    const std::string mark = Stored("PowerBuilder");
    bytes.replace(4, mark.size(), mark);
    const std::string version = Stored("0600");
    bytes.replace(unicode ? 32 : 18, version.size(), version);
    bytes.replace(unicode ? 46 : 28, comment_.size(), comment_);
    bytes.replace(unicode ? 1024 : 512, 4, "FRE*");

    for (size_t n = 0; n < nodes_.size(); ++n) {
      built.nodes.push_back(bytes.size());
      bytes.append(3072, '\0');
    }
    built.entries.resize(entries_.size());
    for (size_t n = 0; n < nodes_.size(); ++n) {
      const size_t node = built.nodes[n];
      bytes.replace(node, 4, "NOD*");
      if (n != 0) {
        Put32(bytes, node + 8, static_cast<std::uint32_t>(built.nodes[nodes_[n].parent]));
        Put32(bytes, built.nodes[nodes_[n].parent] + (nodes_[n].right ? 12 : 4),
              static_cast<std::uint32_t>(node));
      }
      Put16(bytes, node + 20, static_cast<std::uint32_t>(nodes_[n].entries.size()));
      size_t at = node + 32;
      for (const size_t e : nodes_[n].entries) {
        const Entry& entry = entries_[e];
        built.entries[e] = at;
        bytes.replace(at, 4, "ENT*");
        bytes.replace(at + 4, version.size(), version);
        const size_t fields = at + built.fields_at;
        Put32(bytes, fields + 4,
              static_cast<std::uint32_t>(entry.comment.size() + entry.payload.size()));
        Put32(bytes, fields + 8, entry.time);
        Put16(bytes, fields + 12, static_cast<std::uint32_t>(entry.comment.size() / unit));
        const std::string name = entry.name + std::string(unit, '\0');
        Put16(bytes, fields + 14, static_cast<std::uint32_t>(name.size()));
        bytes.replace(fields + 16, name.size(), name);
        at = fields + 16 + name.size();
      }
    }

    built.chains.resize(entries_.size());
    for (size_t e = 0; e < entries_.size(); ++e) {
      const std::string data = entries_[e].comment + entries_[e].payload;
      for (size_t start = 0; start < data.size(); start += 502) {
        const size_t block = bytes.size();
        bytes.append(512, '\0');
        bytes.replace(block, 4, "DAT*");
        const std::string_view piece = std::string_view(data).substr(start, 502);
        Put16(bytes, block + 8, static_cast<std::uint32_t>(piece.size()));
        bytes.replace(block + 10, piece.size(), piece);
        if (!built.chains[e].empty()) {
          Put32(bytes, built.chains[e].back() + 4, static_cast<std::uint32_t>(block));
        }
        built.chains[e].push_back(block);
      }
      if (!built.chains[e].empty()) {
        Put32(bytes, built.entries[e] + built.fields_at,
              static_cast<std::uint32_t>(built.chains[e].front()));
      }
    }
    return built;
  }

 private:
  struct Node {
    size_t parent;
    bool right;
    std::vector<size_t> entries;
  };
  struct Entry {
    std::string name;
    std::string comment;
    std::string payload;
    std::uint32_t time;
  };

  PblFormat format_;
  std::string comment_;
  std::vector<Node> nodes_ = {{0, false, {}}};
  std::vector<Entry> entries_;
};

}  // namespace colvane
