// Reading a library: the header, then the directory tree node by node from an
// explicit stack, then each entry's chain of data blocks.
#include "analysis/pbl_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace colvane {
namespace {

// Every block of a library starts on a 512-byte boundary; a directory node
// takes six of them.
constexpr size_t kBlockSize = 512;
constexpr size_t kNodeSize = 3072;
constexpr size_t kNodeEntriesStart = 32;
constexpr size_t kDataStart = 10;
constexpr size_t kMostDataPerBlock = kBlockSize - kDataStart;

// Where the parts of the header and of an entry lie in each format.
struct Layout {
  size_t header_size;
  size_t comment_at;  // the library comment, zero-ended
  size_t most_comment_bytes;
  size_t first_node;
  size_t entry_data_at;  // first data block, then size, time, comment length, name length
  size_t unit;           // bytes per character of text
};
constexpr Layout kAnsiLayout{512, 28, 256, 1024, 8, 1};
constexpr Layout kUnicodeLayout{1024, 46, 512, 1536, 12, 2};

std::uint32_t Read16(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t Read32(std::string_view bytes, size_t at) {
  return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

void AppendUtf8(std::uint32_t code, std::string& text) {
  if (code < 0x80) {
    text += static_cast<char>(code);
    return;
  }
  char encoded[4];
  size_t length;
  if (code < 0x800) {
    encoded[0] = static_cast<char>(0xC0 | code >> 6);
    length = 2;
  } else if (code < 0x10000) {
    encoded[0] = static_cast<char>(0xE0 | code >> 12);
    length = 3;
  } else {
    encoded[0] = static_cast<char>(0xF0 | code >> 18);
    length = 4;
  }
  for (size_t i = 1; i < length; ++i) {
    encoded[i] = static_cast<char>(0x80 | (code >> (6 * (length - 1 - i)) & 0x3F));
  }
  text.append(encoded, length);
}

// ANSI libraries carry no code page; names and comments are read as
// Windows-1252, the Western default. Its five unassigned bytes map to the C1
// controls of the same number, as Windows maps them.
void AppendWindows1252AsUtf8(std::string_view bytes, std::string& text) {
  static constexpr std::uint16_t kHighHalf[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(byte >= 0x80 && byte < 0xA0 ? kHighHalf[byte - 0x80] : byte, text);
  }
}

void AppendStoredTextAsUtf8(PblFormat format, std::string_view bytes, std::string& text) {
  if (format == PblFormat::kUnicode) {
    AppendUtf16LeAsUtf8(bytes, text);
  } else {
    AppendWindows1252AsUtf8(bytes, text);
  }
}

bool StartsWithMark(std::string_view bytes, size_t at, std::string_view mark) {
  return bytes.size() >= at + mark.size() && bytes.compare(at, mark.size(), mark) == 0;
}

std::string At(size_t offset) { return "offset " + std::to_string(offset); }

// What a directory walk keeps of an entry until its data is read.
struct ListedEntry {
  PblEntry entry;
  std::uint32_t first_block;
  std::uint32_t comment_length;  // in characters
  // Where its chain's blocks are in the reader's list, once it was walked whole.
  size_t first_piece = 0;
  size_t end_piece = 0;
};

// Which entry (number + 1) took each block of the file, or kNodeOwner.
constexpr std::uint32_t kNodeOwner = std::numeric_limits<std::uint32_t>::max();

class LibraryReader {
 public:
  LibraryReader(std::string_view bytes, PblLibrary& library, const Layout& layout)
      : bytes_(bytes),
        library_(library),
        layout_(layout),
        owners_(bytes.size() / kBlockSize + 1, 0) {}

  // Lists the entries of every node, or gives the reason the directory cannot be read.
  std::string WalkDirectory() {
    std::vector<std::pair<size_t, size_t>> stack = {{layout_.first_node, 0}};  // node, parent
    while (!stack.empty()) {
      const auto [node, parent] = stack.back();
      stack.pop_back();
      if (std::string problem = CheckNode(node, parent); !problem.empty()) return problem;
      owners_[node / kBlockSize] = kNodeOwner;
      if (std::string problem = ListNodeEntries(node); !problem.empty()) return problem;
      // The right child goes first onto the stack so that the left subtree is walked first.
      for (const size_t child_at : {size_t{12}, size_t{4}}) {
        const std::uint32_t child = Read32(bytes_, node + child_at);
        if (child != 0) stack.push_back({child, node});
      }
    }
    return {};
  }

  // Reads the data chain of each listed entry into it; a broken chain, or a
  // comment that the data cannot hold, becomes that entry's error. Every
  // chain is walked before any data is copied, so that the library's storage
  // is taken once, of the size of all data together.
  void ReadEntryData() {
    size_t total = 0;
    for (size_t number = 0; number < listed_.size(); ++number) {
      ListedEntry& listed = listed_[number];
      PblEntry& entry = listed.entry;
      const size_t comment_bytes = size_t{listed.comment_length} * layout_.unit;
      if (comment_bytes > entry.size) {
        entry.error = "the comment of entry " + entry.name + " (" + std::to_string(comment_bytes) +
                      " bytes) is longer than its data";
        continue;
      }
      entry.error = WalkChain(listed, static_cast<std::uint32_t>(number + 1));
      if (!entry.error.empty()) continue;
      entry.comment_bytes = static_cast<std::uint32_t>(comment_bytes);
      total += entry.size;
    }
    std::vector<char>& storage = library_.storage;
    storage.clear();
    // Never grown below: the entries' views stay where they point.
    storage.reserve(total);
    for (ListedEntry& listed : listed_) {
      PblEntry& entry = listed.entry;
      if (!entry.error.empty()) continue;
      const size_t start = storage.size();
      size_t left = entry.size;
      for (size_t i = listed.first_piece; i < listed.end_piece; ++i) {
        const size_t block = blocks_[i];
        const size_t wanted = std::min<size_t>(Read16(bytes_, block + 8), left);
        const char* from = bytes_.data() + block + kDataStart;
        storage.insert(storage.end(), from, from + wanted);
        left -= wanted;
      }
      entry.data = std::string_view(storage.data() + start, storage.size() - start);
      AppendStoredTextAsUtf8(library_.format, entry.data.substr(0, entry.comment_bytes),
                             entry.comment);
    }
    // Only now: a later chain's error may name any entry read before it.
    library_.entries.reserve(listed_.size());
    for (ListedEntry& listed : listed_) library_.entries.push_back(std::move(listed.entry));
    // A directory of many entries is let go as soon as it has been moved.
    std::vector<ListedEntry>().swap(listed_);
  }

 private:
  std::string CheckNode(size_t node, size_t parent) {
    const std::string where = "the directory node at " + At(node);
    if (node % kBlockSize != 0) {
      return "damaged directory: " + where + " is not on a block boundary";
    }
    // A node cut short keeps its mark: the mark tells a cut node from no node.
    const bool marked = StartsWithMark(bytes_, node, "NOD*");
    if (node >= bytes_.size() || (marked && bytes_.size() - node < kNodeSize)) {
      return "truncated: " + where + " lies past the end";
    }
    if (!marked) return "damaged directory: no directory node at " + At(node);
    if (owners_[node / kBlockSize] == kNodeOwner) {
      return "damaged directory: " + where +
             (node == parent ? " points at itself" : " is reached twice (the directory loops)");
    }
    return {};
  }

  std::string ListNodeEntries(size_t node) {
    const std::uint32_t count = Read16(bytes_, node + 20);
    const size_t node_end = node + kNodeSize;
    const size_t fixed_size = layout_.entry_data_at + 16;  // up to the name
    size_t at = node + kNodeEntriesStart;
    for (std::uint32_t i = 1; i <= count; ++i) {
      const std::string which =
          "damaged directory: entry " + std::to_string(i) + " of the node at " + At(node);
      if (node_end - at < fixed_size) return which + " runs past the node";
      if (!StartsWithMark(bytes_, at, "ENT*")) return which + " has no ENT* mark";
      const size_t fields = at + layout_.entry_data_at;
      const std::uint32_t name_length = Read16(bytes_, fields + 14);
      if (node_end - at - fixed_size < name_length) return which + " runs past the node";

      // Every entry of a real library owns a data block at least, and the
      // densest known ones hold one entry per 8,500 bytes: more than one per
      // block is a directory made to take memory, not a library.
      if (listed_.size() >= bytes_.size() / kBlockSize) {
        return "damaged directory: more entries than one per " + std::to_string(kBlockSize) +
               " bytes of the library";
      }
      ListedEntry listed{{}, Read32(bytes_, fields), Read16(bytes_, fields + 12)};
      PblEntry& entry = listed.entry;
      entry.size = Read32(bytes_, fields + 4);
      entry.time = Read32(bytes_, fields + 8);
      entry.stored_name =
          PblTextUpToZero(bytes_.substr(at + fixed_size, name_length), library_.format);
      AppendStoredTextAsUtf8(library_.format, entry.stored_name, entry.name);
      listed_.push_back(std::move(listed));
      at += fixed_size + name_length;
    }
    return {};
  }

  // Each block belongs to one chain: a chain that comes back to a block of its
  // own loops, and one that runs into another's would read that data twice.
  // Both are refused, which bounds all entries' data together by the file
  // size. The chain's blocks are noted for the copy of its data.
  std::string WalkChain(ListedEntry& listed, std::uint32_t owner) {
    PblEntry& entry = listed.entry;
    auto chain = [&entry] { return "the data chain of entry " + entry.name; };
    listed.first_piece = blocks_.size();
    size_t held = 0;  // by the blocks so far, up to the entry's size
    for (size_t block = listed.first_block; block != 0; block = Read32(bytes_, block + 4)) {
      if (block % kBlockSize != 0) {
        return chain() + " points at " + At(block) + ", which is not on a block boundary";
      }
      if (block > bytes_.size() || bytes_.size() - block < kBlockSize) {
        return chain() + " points past the end, at " + At(block);
      }
      if (!StartsWithMark(bytes_, block, "DAT*")) {
        return chain() + " points at " + At(block) + ", which holds no data block";
      }
      std::uint32_t& block_owner = owners_[block / kBlockSize];
      if (block_owner == owner) return chain() + " loops at " + At(block);
      if (block_owner != 0) {
        return chain() + " runs into the data of entry " + listed_[block_owner - 1].entry.name +
               " at " + At(block);
      }
      block_owner = owner;
      const std::uint32_t used = Read16(bytes_, block + 8);
      if (used > kMostDataPerBlock) {
        return chain() + " has a block at " + At(block) + " that claims " + std::to_string(used) +
               " bytes";
      }
      blocks_.push_back(block);
      held += std::min<size_t>(used, entry.size - held);
    }
    if (held < entry.size) {
      return chain() + " ends after " + std::to_string(held) + " of its " +
             std::to_string(entry.size) + " bytes";
    }
    listed.end_piece = blocks_.size();
    return {};
  }

  std::string_view bytes_;
  PblLibrary& library_;
  const Layout& layout_;
  std::vector<std::uint32_t> owners_;  // per block of the file
  std::vector<ListedEntry> listed_;
  // The data blocks of every sound chain, each chain's in a run of its own.
  std::vector<size_t> blocks_;
};

// The format from the header's mark, or the reason there is no library.
std::string ReadFormat(std::string_view bytes, PblFormat& format) {
  static constexpr char kUtf16Mark[] = "P\0o\0w\0e\0r\0B\0u\0i\0l\0d\0e\0r\0";
  const std::string_view ansi_mark = "PowerBuilder";
  const std::string_view unicode_mark(kUtf16Mark, sizeof kUtf16Mark - 1);
  if (bytes.empty()) return "the file is empty";
  if (!StartsWithMark(bytes, 0, "HDR*")) return "not a PowerBuilder library";
  const std::string_view after = bytes.substr(4);
  if (StartsWithMark(after, 0, unicode_mark)) {
    format = PblFormat::kUnicode;
  } else if (StartsWithMark(after, 0, ansi_mark)) {
    format = PblFormat::kAnsi;
  } else if (unicode_mark.starts_with(after) || ansi_mark.starts_with(after)) {
    return "truncated: the file ends inside the header, after " + std::to_string(bytes.size()) +
           " bytes";
  } else {
    return "not a PowerBuilder library";
  }
  const Layout& layout = format == PblFormat::kUnicode ? kUnicodeLayout : kAnsiLayout;
  if (bytes.size() < layout.header_size) {
    return "truncated: the file ends inside the header, after " + std::to_string(bytes.size()) +
           " of its " + std::to_string(layout.header_size) + " bytes";
  }
  return {};
}

}  // namespace

void AppendUtf16LeAsUtf8(std::string_view bytes, std::string& text) {
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    // Sources are mostly ASCII: a run of it is copied in one go.
    size_t ascii_end = i;
    while (ascii_end < units && bytes[2 * ascii_end + 1] == '\0' &&
           static_cast<unsigned char>(bytes[2 * ascii_end]) < 0x80) {
      ++ascii_end;
    }
    if (ascii_end > i) {
      const size_t at = text.size();
      text.resize(at + (ascii_end - i));
      for (size_t k = i; k < ascii_end; ++k) text[at + (k - i)] = bytes[2 * k];
      i = ascii_end - 1;
      continue;
    }
    std::uint32_t code = Read16(bytes, 2 * i);
    if (code >= 0xD800 && code <= 0xDFFF) {
      const std::uint32_t next = i + 1 < units ? Read16(bytes, 2 * i + 2) : 0;
      if (code <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        code = 0xFFFD;
      }
    }
    AppendUtf8(code, text);
  }
  if (bytes.size() % 2 != 0) AppendUtf8(0xFFFD, text);
}

// Every source of a library is scanned for its end, so the scan goes eight
// bytes at a time: a word holds a zero unit when one of its 16-bit lanes is
// zero, which the borrow of subtracting one from each lane tells.
std::string_view PblTextUpToZero(std::string_view bytes, PblFormat format) {
  if (format != PblFormat::kUnicode) {
    const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
    return zero == nullptr
               ? bytes
               : bytes.substr(0,
                              static_cast<size_t>(static_cast<const char*>(zero) - bytes.data()));
  }
  constexpr std::uint64_t kLow = 0x0001000100010001;
  constexpr std::uint64_t kHigh = 0x8000800080008000;
  auto zero_unit_at = [bytes](size_t at) { return bytes[at] == '\0' && bytes[at + 1] == '\0'; };
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    if (((word - kLow) & ~word & kHigh) == 0) continue;
    for (size_t unit = at; unit < at + 8; unit += 2) {
      if (zero_unit_at(unit)) return bytes.substr(0, unit);
    }
  }
  for (; at + 2 <= bytes.size(); at += 2) {
    if (zero_unit_at(at)) return bytes.substr(0, at);
  }
  return bytes;
}

bool PblNameBefore(std::string_view a, std::string_view b) {
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  int raw_order = 0;  // of the first byte that differs, should the folded names be equal
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (fold(x) != fold(y)) return fold(x) < fold(y);
    if (raw_order == 0 && x != y) raw_order = x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return raw_order < 0;
}

const PblEntry* FindPblEntry(const PblLibrary& library, std::string_view name) {
  const auto& entries = library.entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const PblEntry& entry, std::string_view sought) {
                               return PblNameBefore(entry.name, sought);
                             });
  return it != entries.end() && it->name == name ? &*it : nullptr;
}

PblLibrary ReadPblLibrary(std::string_view bytes) {
  PblLibrary library;
  ReadPblLibrary(bytes, library);
  return library;
}

void ReadPblLibrary(std::string_view bytes, PblLibrary& library) {
  library.format = PblFormat::kAnsi;
  library.comment.clear();
  library.entries.clear();
  library.storage.clear();
  library.error = ReadFormat(bytes, library.format);
  if (!library.error.empty()) return;
  const Layout& layout = library.format == PblFormat::kUnicode ? kUnicodeLayout : kAnsiLayout;
  AppendStoredTextAsUtf8(
      library.format,
      PblTextUpToZero(bytes.substr(layout.comment_at, layout.most_comment_bytes), library.format),
      library.comment);

  LibraryReader reader(bytes, library, layout);
  library.error = reader.WalkDirectory();
  if (!library.error.empty()) return;
  reader.ReadEntryData();
  std::stable_sort(
      library.entries.begin(), library.entries.end(),
      [](const PblEntry& a, const PblEntry& b) { return PblNameBefore(a.name, b.name); });
}

}  // namespace colvane
