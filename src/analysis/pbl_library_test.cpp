// The library reader on small libraries written here, sound and damaged in
// each way a reader must survive, and on the real libraries beside the project.
#include "analysis/pbl_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/pbl_test_library.h"
#include "testing/shared_data.h"

namespace colvane {
namespace {

// Builds small libraries in memory in both formats, reads them and compares the entries, texts and
// error reasons that come out. The damage cases start from the same two-entry library: each one
// changes its bytes at positions the builder reported, returns the reason the reader must give,
// and is then read back. The text scan and the name order are also tested directly, without a
// library. The last test reads library files from a shared folder and is skipped where that folder
// is absent.
const PblFormat kFormats[] = {PblFormat::kAnsi, PblFormat::kUnicode};

// Labels the trace of the loops over both formats, so that a failure tells which one it came from.
std::string FormatName(PblFormat format) {
  return format == PblFormat::kUnicode ? "Unicode" : "ANSI";
}

// The reader walks root, left, left_right, right and so meets b_root, c_left, D_deep, a_right. The
// expected list differs from that order, which shows that the entries are sorted after the walk.
TEST(ReadPblLibrary, ReadsEveryNodeAndEntryOfASoundLibrary) {
  for (const PblFormat format : kFormats) {
    SCOPED_TRACE(FormatName(format));
    TestLibraryBuilder builder(format, "the library's comment");
    const size_t left = builder.AddNode(0, false);
    const size_t right = builder.AddNode(0, true);
    const size_t left_right = builder.AddNode(left, true);
    const std::string long_payload(1200, 'x');  // three blocks: 502 + 502 + 196
    builder.AddEntry("b_root.srd", "", "release 10;");
    builder.AddEntry("c_left.srw", "a comment", long_payload, left);
    builder.AddEntry("a_right.dwo", "", "", right);  // no data at all
    builder.AddEntry("D_deep.sru", "x", "forward", left_right);
    const BuiltLibrary built = builder.Build();
    const PblLibrary library = ReadPblLibrary(built.bytes);

    ASSERT_EQ(library.error, "");
    EXPECT_EQ(library.format, format);
    EXPECT_EQ(library.comment, "the library's comment");
    // An assertion rather than an expectation, because the fixed indexes 0 to 3 below need all
    // four entries.
    ASSERT_EQ(library.entries.size(), 4u);
    std::vector<std::string> names;
    for (const PblEntry& entry : library.entries) {
      EXPECT_EQ(entry.error, "") << entry.name;
      names.push_back(entry.name);
    }
    // D_deep.sru comes last because letters are folded first; by plain byte values its capital D
    // would put it ahead of the others.
    EXPECT_EQ(names,
              (std::vector<std::string>{"a_right.dwo", "b_root.srd", "c_left.srw", "D_deep.sru"}));
    const size_t unit = format == PblFormat::kUnicode ? 2 : 1;
    const PblEntry& left_entry = library.entries[2];
    EXPECT_EQ(left_entry.comment, "a comment");
    // The comment's length is stored in characters but reported in bytes: 9 for ANSI and 18 for
    // Unicode.
    EXPECT_EQ(left_entry.comment_bytes, 9 * unit);
    // The stated size covers comment and payload together: 1,209 bytes for ANSI, 1,218 for
    // Unicode.
    EXPECT_EQ(left_entry.size, 9 * unit + long_payload.size());
    EXPECT_EQ(PblPayload(left_entry), long_payload);
    EXPECT_EQ(left_entry.time, 1700000000);
    // The stored name keeps the library's own encoding, two bytes per character in Unicode, so it
    // is compared with the encoded form and not with the plain literal.
    EXPECT_EQ(left_entry.stored_name, builder.Stored("c_left.srw"));
    EXPECT_EQ(library.entries[0].data, "");
    EXPECT_EQ(PblPayload(library.entries[3]), "forward");
    // The lookup returns a pointer into the library's own list, so the addresses can be compared.
    EXPECT_EQ(FindPblEntry(library, "D_deep.sru"), &library.entries[3]);
    // Folding only decides the order; a match needs equal bytes. The search passes D_deep.sru,
    // which sorts just before d_deep.sru, and reaches the end of the list.
    EXPECT_EQ(FindPblEntry(library, "d_deep.sru"), nullptr);
  }
}

TEST(ReadPblLibrary, TextsOutsideAsciiBecomeUtf8) {
  // Unicode: "é" and a character beyond the first plane; an unpaired
  // surrogate becomes U+FFFD.
  TestLibraryBuilder unicode(PblFormat::kUnicode);
  // The lengths are given because the literals contain zero bytes. The comment's units are D83D,
  // DE00 and D800: the first two pair up as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the last
  // has no partner.
  unicode.AddStoredEntry(unicode.Stored("d_") + std::string("\xE9\0", 2) + unicode.Stored(".srd"),
                         std::string("\x3D\xD8\x00\xDE\x00\xD8", 6), "");
  // The built bytes are gone after this statement. The result stays valid because names and
  // comments are strings of their own and the data lies in the library's storage.
  const PblLibrary read_unicode = ReadPblLibrary(unicode.Build().bytes);
  ASSERT_EQ(read_unicode.error, "");
  ASSERT_EQ(read_unicode.entries.size(), 1u);
  EXPECT_EQ(read_unicode.entries[0].name, "d_\xC3\xA9.srd");
  EXPECT_EQ(read_unicode.entries[0].comment, "\xF0\x9F\x98\x80\xEF\xBF\xBD");

  // ANSI: Windows-1252, where 0x80 is the euro sign.
  TestLibraryBuilder ansi(PblFormat::kAnsi);
  // Byte E9 stands for the same number in Unicode, so it gives the two bytes C3 A9 as above. The
  // space after 80 also ends the hex escape, which would otherwise take in the 5.
  ansi.AddStoredEntry("d_\xE9.srd", "\x80 5", "");
  const PblLibrary read_ansi = ReadPblLibrary(ansi.Build().bytes);
  ASSERT_EQ(read_ansi.error, "");
  ASSERT_EQ(read_ansi.entries.size(), 1u);
  EXPECT_EQ(read_ansi.entries[0].name, "d_\xC3\xA9.srd");
  EXPECT_EQ(read_ansi.entries[0].comment, "\xE2\x82\xAC 5");
}

// The text ends at its first zero character: a zero byte in an ANSI
// library, a zero unit (two zero bytes at an even offset) in a Unicode one,
// wherever it falls among the bytes the scan takes at once.
TEST(PblTextUpToZero, EndsAtTheFirstZeroCharacter) {
  // A plain model of the scan that looks at one character at a time, to hold against the version
  // that takes eight bytes at once. An odd last byte of a Unicode text is never tested, so such a
  // text counts in full.
  auto expected = [](const std::string& bytes, PblFormat format) {
    const size_t unit = format == PblFormat::kUnicode ? 2 : 1;
    for (size_t at = 0; at + unit <= bytes.size(); at += unit) {
      if (bytes[at] == '\0' && (unit == 1 || bytes[at + 1] == '\0')) return at;
    }
    return bytes.size();
  };
  for (const PblFormat format : {PblFormat::kAnsi, PblFormat::kUnicode}) {
    // 21 bytes are two words of eight, two further units and an odd byte, so each part of the
    // Unicode scan gets its turn.
    for (size_t size = 0; size <= 21; ++size) {
      // A: no zero; "A\0" units: a zero byte in every unit, no zero unit.
      for (const std::string& filler : {std::string("A"), std::string("A\0B\0", 4)}) {
        std::string bytes;
        while (bytes.size() < size) bytes += filler;
        // The filler is added whole and may overshoot, so the text is cut back to the exact size.
        bytes.resize(size);
        // Odd positions count too. In a Unicode text of A's, zeros at 1 and 2 fall into two
        // different units and end nothing; with the other filler, byte 3 is zero already, so the
        // text ends at 2.
        for (size_t zero = 0; zero <= size; ++zero) {
          std::string text = bytes;
          // Both zeros must fit. The last two values of the loop therefore leave the filler as it
          // is, which covers the text without added zeros.
          if (zero + 1 < size) {
            text[zero] = '\0';
            text[zero + 1] = '\0';
          }
          SCOPED_TRACE(testing::Message() << (format == PblFormat::kUnicode ? "Unicode" : "ANSI")
                                          << ", " << size << " bytes, zeros at " << zero);
          EXPECT_EQ(PblTextUpToZero(text, format).size(), expected(text, format));
        }
      }
    }
  }
  EXPECT_EQ(PblTextUpToZero(std::string("ab\0\0", 4), PblFormat::kUnicode), "ab");
  // The two zero bytes are neighbours but belong to the units 0061 and 6200, neither of which is
  // zero.
  EXPECT_EQ(PblTextUpToZero(std::string("a\0\0b", 4), PblFormat::kUnicode),
            std::string("a\0\0b", 4));
  EXPECT_EQ(PblTextUpToZero(std::string("a\0\0b", 4), PblFormat::kAnsi), "a");
}

TEST(PblNameBefore, LettersFoldedFirstThenBytes) {
  // "_" lies between the upper and the lower case letters: folded to lower case, it comes first.
  const std::vector<std::string> sorted = {"",   "_", "a",  "A.srd", "a.srd",
                                           "ab", "B", "b_", "z",     "\xC3\xA9"};
  // Every pair is tried in both directions and each name against itself, so the order must also be
  // strict: no name comes before itself. The last name starts with byte C3 and sorts last only if
  // bytes compare as unsigned.
  for (size_t i = 0; i < sorted.size(); ++i) {
    for (size_t j = 0; j < sorted.size(); ++j) {
      EXPECT_EQ(PblNameBefore(sorted[i], sorted[j]), i < j)
          << '"' << sorted[i] << "\" against \"" << sorted[j] << '"';
    }
  }
}

// A damaged library: what is done to a sound one, and the reason it must give.
struct Damage {
  // Also becomes the test's name, so it must be unique and made of letters and digits only.
  const char* name;
  // Damages `built` and returns the expected reason.
  std::string (*apply)(BuiltLibrary& built);
  bool entry_level = false;  // the reason is the first entry's; the second one still reads
};

// GoogleTest prints a parameter with this operator; without it a failure would show the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const Damage& d) { return out << d.name; }

// Same wording as the reader's own offsets, since reasons are compared as whole strings.
std::string Offset(size_t at) { return "offset " + std::to_string(at); }

// Index 0 of entries and chains is a.srd and index 1 is b.srd; node 0 is the root and node 1 its
// left child. Each lambda must return a std::string, as one returning a bare literal would not
// convert to the function pointer.
const Damage kDamages[] = {
    {"Empty",
     [](BuiltLibrary& b) {
       b.bytes.clear();
       return std::string("the file is empty");
     }},
    {"NotALibrary",
     [](BuiltLibrary& b) {
       b.bytes = "MZ\x90\0 an executable, say";
       return std::string("not a PowerBuilder library");
     }},
    {"HeaderMarkWithoutPowerBuilder",
     [](BuiltLibrary& b) {
       b.bytes[4] = 'X';
       return std::string("not a PowerBuilder library");
     }},
    {"TruncatedInTheMark",
     [](BuiltLibrary& b) {
       // Nine bytes are HDR* and five more, a proper beginning of either format's mark. The reader
       // therefore reports a cut, without a header size because the format is still open.
       b.bytes.resize(9);
       return std::string("truncated: the file ends inside the header, after 9 bytes");
     }},
    {"TruncatedInTheHeader",
     [](BuiltLibrary& b) {
       // The entry fields start at 12 in a Unicode library and at 8 in an ANSI one, which tells
       // the formats apart here.
       const size_t header = b.fields_at == 12 ? 1024 : 512;
       b.bytes.resize(300);
       return "truncated: the file ends inside the header, after 300 of its " +
              std::to_string(header) + " bytes";
     }},
    {"TruncatedBeforeTheFirstNode",
     [](BuiltLibrary& b) {
       b.bytes.resize(b.nodes[0]);
       return "truncated: the directory node at " + Offset(b.nodes[0]) + " lies past the end";
     }},
    {"TruncatedInTheFirstNode",
     [](BuiltLibrary& b) {
       // One byte short of the 3,072 a node takes. Its mark is still there, yet the node must
       // count as cut.
       b.bytes.resize(b.nodes[0] + 3071);
       return "truncated: the directory node at " + Offset(b.nodes[0]) + " lies past the end";
     }},
    {"NodePointsAtItself",
     [](BuiltLibrary& b) {
       // Offset 12 of a node holds its right child, offset 4 its left one.
       Put32(b.bytes, b.nodes[1] + 12, static_cast<std::uint32_t>(b.nodes[1]));
       return "damaged directory: the directory node at " + Offset(b.nodes[1]) +
              " points at itself";
     }},
    {"ChildPointsBackAtTheRoot",
     [](BuiltLibrary& b) {
       Put32(b.bytes, b.nodes[1] + 4, static_cast<std::uint32_t>(b.nodes[0]));
       return "damaged directory: the directory node at " + Offset(b.nodes[0]) +
              " is reached twice (the directory loops)";
     }},
    {"ChildOffsetPastTheEnd",
     [](BuiltLibrary& b) {
       const size_t past = b.bytes.size() + 512;
       // The block boundary is checked before the end of the file, so only a multiple of 512 gives
       // this reason.
       Put32(b.bytes, b.nodes[0] + 4, static_cast<std::uint32_t>(past));
       return "truncated: the directory node at " + Offset(past) + " lies past the end";
     }},
    {"ChildOffsetPastFourGigabytes",
     [](BuiltLibrary& b) {
       // The highest block boundary that 32 bits can hold, 4,294,967,296 - 512.
       Put32(b.bytes, b.nodes[0] + 12, 0xFFFFFE00);
       return "truncated: the directory node at " + Offset(0xFFFFFE00) + " lies past the end";
     }},
    {"ChildOffsetOffTheBlocks",
     [](BuiltLibrary& b) {
       Put32(b.bytes, b.nodes[0] + 4, static_cast<std::uint32_t>(b.nodes[1] + 3));
       return "damaged directory: the directory node at " + Offset(b.nodes[1] + 3) +
              " is not on a block boundary";
     }},
    {"ChildIsADataBlock",
     [](BuiltLibrary& b) {
       const size_t block = b.chains[0][0];
       Put32(b.bytes, b.nodes[0] + 4, static_cast<std::uint32_t>(block));
       return "damaged directory: no directory node at " + Offset(block);
     }},
    {"MoreEntriesThanTheNodeHolds",
     [](BuiltLibrary& b) {
       Put16(b.bytes, b.nodes[1] + 20, 400);
       return "damaged directory: entry 2 of the node at " + Offset(b.nodes[1]) +
              " has no ENT* mark";
     }},
    // Entries of no data packed into the root node, far more than the file's
    // blocks: such a directory would take memory out of all proportion.
    {"MoreEntriesThanBlocks",
     [](BuiltLibrary& b) {
       const size_t fixed = b.fields_at + 16;
       // 3,040 bytes remain after the node's head: 126 entries of 24 bytes in ANSI, 108 of 28 in
       // Unicode.
       const size_t count = (3072 - 32) / fixed;
       Put16(b.bytes, b.nodes[0] + 20, static_cast<std::uint32_t>(count));
       for (size_t i = 0; i < count; ++i) {
         const size_t at = b.nodes[0] + 32 + i * fixed;
         // Zeroing makes the name length 0, so the next entry follows right after the fixed part
         // and the marks line up.
         b.bytes.replace(at, fixed, std::string(fixed, '\0'));
         b.bytes.replace(at, 4, "ENT*");
       }
       return std::string("damaged directory: more entries than one per 512 bytes of the library");
     }},
    {"EntryWithoutItsMark",
     [](BuiltLibrary& b) {
       b.bytes[b.entries[0]] = 'X';
       return "damaged directory: entry 1 of the node at " + Offset(b.nodes[1]) +
              " has no ENT* mark";
     }},
    {"NameLongerThanTheNode",
     [](BuiltLibrary& b) {
       Put16(b.bytes, b.entries[0] + b.fields_at + 14, 0xFFFF);
       return "damaged directory: entry 1 of the node at " + Offset(b.nodes[1]) +
              " runs past the node";
     }},
    {"ChainLoops",
     [](BuiltLibrary& b) {
       Put32(b.bytes, b.chains[0][1] + 4, static_cast<std::uint32_t>(b.chains[0][0]));
       return "the data chain of entry a.srd loops at " + Offset(b.chains[0][0]);
     },
     true},
    {"ChainRunsIntoAnotherEntrysData",
     [](BuiltLibrary& b) {
       // Entry b.srd is read first: its node is walked first.
       Put32(b.bytes, b.chains[0][1] + 4, static_cast<std::uint32_t>(b.chains[1][0]));
       return "the data chain of entry a.srd runs into the data of entry b.srd at " +
              Offset(b.chains[1][0]);
     },
     true},
    {"SizeLargerThanTheChain",
     [](BuiltLibrary& b) {
       // The chain still holds 502 + 498 = 1,000 bytes, so the reader runs out of blocks before it
       // reaches the stated size.
       Put32(b.bytes, b.entries[0] + b.fields_at + 4, 5000);
       return std::string("the data chain of entry a.srd ends after 1000 of its 5000 bytes");
     },
     true},
    {"SizeOfFourGigabytes",
     [](BuiltLibrary& b) {
       Put32(b.bytes, b.entries[0] + b.fields_at + 4, 0xFFFFFFFF);
       return std::string("the data chain of entry a.srd ends after 1000 of its 4294967295 bytes");
     },
     true},
    {"NoChainForADataSize",
     [](BuiltLibrary& b) {
       // A first block of 0 means no chain: the walk ends before its first step.
       Put32(b.bytes, b.entries[0] + b.fields_at, 0);
       return std::string("the data chain of entry a.srd ends after 0 of its 1000 bytes");
     },
     true},
    {"ChainPointsPastTheEnd",
     [](BuiltLibrary& b) {
       Put32(b.bytes, b.chains[0][0] + 4, 0xFFFFFE00);
       return "the data chain of entry a.srd points past the end, at " + Offset(0xFFFFFE00);
     },
     true},
    {"ChainOffTheBlocks",
     [](BuiltLibrary& b) {
       // Ten bytes into a block is where its data starts, so the offset lies within the file but
       // off the boundary.
       const size_t inside = b.chains[0][1] + 10;
       Put32(b.bytes, b.chains[0][0] + 4, static_cast<std::uint32_t>(inside));
       return "the data chain of entry a.srd points at " + Offset(inside) +
              ", which is not on a block boundary";
     },
     true},
    {"ChainPointsAtANode",
     [](BuiltLibrary& b) {
       // The node is aligned and inside the file, so only its mark gives it away. The reader tests
       // the mark before the block's owner, because a node's owner value is not the number of an
       // entry.
       Put32(b.bytes, b.chains[0][0] + 4, static_cast<std::uint32_t>(b.nodes[0]));
       return "the data chain of entry a.srd points at " + Offset(b.nodes[0]) +
              ", which holds no data block";
     },
     true},
    {"BlockClaimsMoreThanItHolds",
     [](BuiltLibrary& b) {
       // A block has 512 - 10 = 502 bytes for data, so this is the smallest count to be refused.
       Put16(b.bytes, b.chains[0][1] + 8, 503);
       return "the data chain of entry a.srd has a block at " + Offset(b.chains[0][1]) +
              " that claims 503 bytes";
     },
     true},
    {"CommentLongerThanTheData",
     [](BuiltLibrary& b) {
       // One character more than the 1,000 bytes of data in ANSI; in Unicode the same count makes
       // 2,002 bytes. The reader refuses it before it walks the chain.
       Put16(b.bytes, b.entries[0] + b.fields_at + 12, 1001);
       const size_t unit = b.fields_at == 12 ? 2 : 1;
       return "the comment of entry a.srd (" + std::to_string(1001 * unit) +
              " bytes) is longer than its data";
     },
     true},
};

class DamagedLibrary : public ::testing::TestWithParam<Damage> {};

// Two entries in two nodes: a.srd (1,000 bytes, so two blocks) in the root's
// left child, b.srd in the root.
BuiltLibrary SoundLibrary(PblFormat format) {
  TestLibraryBuilder builder(format);
  const size_t left = builder.AddNode(0, false);
  // Added first so that a.srd has index 0 in the damage table, although the reader meets b.srd
  // first.
  builder.AddStoredEntry(builder.Stored("a.srd"), "", std::string(1000, 'a'), left);
  builder.AddEntry("b.srd", "", "release 10;");
  return builder.Build();
}

TEST_P(DamagedLibrary, GivesItsReason) {
  const Damage& damage = GetParam();
  for (const PblFormat format : kFormats) {
    SCOPED_TRACE(FormatName(format));
    BuiltLibrary built = SoundLibrary(format);
    // Shows that the library reads before it is damaged, so the reason found afterwards comes from
    // the damage alone.
    ASSERT_EQ(ReadPblLibrary(built.bytes).error, "");
    const std::string reason = damage.apply(built);
    const PblLibrary library = ReadPblLibrary(built.bytes);
    if (!damage.entry_level) {
      EXPECT_EQ(library.error, reason);
      // Holds even when some nodes were read before the bad one: their entries stay in the reader
      // until the whole directory has been walked.
      EXPECT_TRUE(library.entries.empty());
      continue;
    }
    ASSERT_EQ(library.error, "");
    ASSERT_EQ(library.entries.size(), 2u);
    EXPECT_EQ(library.entries[0].error, reason);
    EXPECT_EQ(library.entries[0].data, "");
    // No room is taken on the word of a size field, not even as much as the file.
    EXPECT_LT(library.storage.capacity(), 1000u);
    EXPECT_EQ(library.entries[1].error, "");
    EXPECT_EQ(PblPayload(library.entries[1]), "release 10;");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedLibrary, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is written without a spare byte, so wherever it is cut some part
// is missing: the library or one of its entries must say so.
TEST(ReadPblLibrary, EveryCutOfTheFileIsReported) {
  for (const PblFormat format : kFormats) {
    SCOPED_TRACE(FormatName(format));
    const BuiltLibrary built = SoundLibrary(format);
    // Steps of 7 share no factor with 512, so the cuts fall at varying places within the blocks.
    for (size_t length = 0; length < built.bytes.size(); length += 7) {
      const PblLibrary library = ReadPblLibrary(std::string_view(built.bytes).substr(0, length));
      // A cut through the directory fails the library, while one through the data fails just the
      // entry concerned. Blocks must lie whole in the file, so losing the unused end of one is
      // reported as well.
      const bool entry_error =
          std::any_of(library.entries.begin(), library.entries.end(),
                      [](const PblEntry& entry) { return !entry.error.empty(); });
      EXPECT_TRUE(!library.error.empty() || entry_error) << "cut at " << length;
    }
  }
}

// Binary mode keeps every byte as it is on disk. A file that cannot be opened gives an empty
// string, which the reader then reports as an empty file.
std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The counts are those the libraries' README gives: 146 DataWindows in the
// Unicode libraries, 35 in the ANSI ones.
TEST(ReadPblLibrary, RealLibrariesReadWhole) {
  const std::filesystem::path root = SharedData("libraries");
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << NoSharedData(root);
  struct Counts {
    int libraries = 0;
    int data_windows = 0;
  };
  for (const auto& [folder, format, want] :
       {std::tuple{"unicode", PblFormat::kUnicode, Counts{6, 146}},
        std::tuple{"ansi", PblFormat::kAnsi, Counts{3, 35}}}) {
    Counts seen;
    // The files come in no fixed order, so only totals per folder are compared.
    for (const auto& file : std::filesystem::directory_iterator(root / folder)) {
      if (file.path().extension() != ".pbl") continue;
      SCOPED_TRACE(file.path().filename().string());
      const std::string bytes = ReadFileBytes(file.path());
      const PblLibrary library = ReadPblLibrary(bytes);
      ASSERT_EQ(library.error, "");
      EXPECT_EQ(library.format, format);
      ++seen.libraries;
      for (const PblEntry& entry : library.entries) {
        EXPECT_EQ(entry.error, "");
        EXPECT_EQ(entry.data.size(), entry.size) << entry.name;
        // Adds 1 for a name that ends in .srd and 0 otherwise.
        seen.data_windows += entry.name.ends_with(".srd");
      }
      // FindPblEntry searches by halves and relies on this order.
      EXPECT_TRUE(std::is_sorted(
          library.entries.begin(), library.entries.end(),
          [](const PblEntry& a, const PblEntry& b) { return PblNameBefore(a.name, b.name); }));
    }
    EXPECT_EQ(seen.libraries, want.libraries) << folder;
    EXPECT_EQ(seen.data_windows, want.data_windows) << folder;
  }
}

}  // namespace
}  // namespace colvane
