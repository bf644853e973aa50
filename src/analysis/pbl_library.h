// A PowerBuilder library (.pbl) read whole from memory: its header, every
// entry of its directory tree and each entry's data, with damage given as reasons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace colvane {

// ANSI libraries (PB 5 to 9) store text in the writer's code page, Unicode
// ones (PB 10 and later) in UTF-16LE.
enum class PblFormat { kAnsi, kUnicode };

struct PblEntry {
  std::string name;         // as UTF-8, without the ending zero ("d_orders.srd")
  std::string stored_name;  // the name's bytes as stored, without the ending zero
  std::string comment;      // as UTF-8; empty when the entry has none
  std::int64_t time = 0;    // Unix seconds, UTC
  std::uint32_t size = 0;   // the stated size of the data, comment included
  // The data chain's bytes, trimmed to `size`: the comment as stored (its
  // first `comment_bytes` bytes), then the payload; a view into the library's
  // `storage`. Empty when `error` is set.
  std::string_view data;
  std::uint32_t comment_bytes = 0;
  // Why the data could not be read, naming the entry; empty when it was read
  // whole. The rest of the library is unaffected.
  std::string error;
};

struct PblLibrary {
  PblLibrary() = default;
  // The entries view into `storage`: a move keeps them valid, a copy would not.
  PblLibrary(PblLibrary&&) = default;
  PblLibrary& operator=(PblLibrary&&) = default;
  PblLibrary(const PblLibrary&) = delete;
  PblLibrary& operator=(const PblLibrary&) = delete;

  PblFormat format = PblFormat::kAnsi;
  std::string comment;  // as UTF-8
  // Sorted by PblNameBefore on `name`; entries of equal names keep the order
  // of a depth-first walk of the directory, left subtree first.
  std::vector<PblEntry> entries;
  // Why the library cannot be read (its header or directory is damaged); empty
  // when it was read. A library with an error has no entries. The reason does
  // not name the library: the caller puts its name in front.
  std::string error;
  // Every entry's data back to back, in one block, so that a library costs
  // one allocation for its data however many entries it has, and a reader
  // can hand the block on to the next library.
  std::vector<char> storage;
};

// Reads the library held in `bytes`. Never reads outside `bytes`; all that it
// allocates is bounded by the size of `bytes`, whatever the size fields say.
PblLibrary ReadPblLibrary(std::string_view bytes);
// The same into `library`, replacing what it held but reusing the room of
// its storage.
void ReadPblLibrary(std::string_view bytes, PblLibrary& library);

// The entries' order: ASCII letters folded to lower case first, then the
// bytes as unsigned values to break ties, as SortListing orders file names.
bool PblNameBefore(std::string_view a, std::string_view b);

// The entry named `name` exactly, or nullptr.
const PblEntry* FindPblEntry(const PblLibrary& library, std::string_view name);

// The payload of an entry: its data after the comment.
inline std::string_view PblPayload(const PblEntry& entry) {
  return std::string_view(entry.data).substr(entry.comment_bytes);
}

// Text as stored in a library of `format` up to its first zero character (a
// zero unit in UTF-16LE), all of it when there is none.
std::string_view PblTextUpToZero(std::string_view bytes, PblFormat format);

// UTF-16LE `bytes` as UTF-8, appended to `text`. An unpaired surrogate or an
// odd last byte becomes U+FFFD, as the IDE's UTF-8 export writes it.
void AppendUtf16LeAsUtf8(std::string_view bytes, std::string& text);

}  // namespace colvane
