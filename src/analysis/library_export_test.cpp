// The export forms against the IDE's own exports of the real libraries, the
// layout of each part on small libraries written here, and the file-name check.
#include "analysis/library_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/source_text.h"
#include "testing/pbl_test_library.h"
#include "testing/shared_data.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WithoutCr(std::string text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  }
  return result;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) lines.push_back(text.substr(start, end - start));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Every source entry of every Unicode library against the file the IDE wrote
// for it, and every file the IDE wrote against an entry.
TEST(RealLibraryExports, UnicodeLibrariesExportByteForByte) {
  const fs::path root = SharedData("libraries") / "unicode";
  if (!fs::is_directory(root)) GTEST_SKIP() << NoSharedData(root);
  int compared = 0;
  for (const auto& file : fs::directory_iterator(root)) {
    if (file.path().extension() != ".pbl") continue;
    const std::string library_name = file.path().filename().string();
    SCOPED_TRACE(library_name);
    const std::string bytes = ReadFileBytes(file.path());
    const PblLibrary library = ReadPblLibrary(bytes);
    ASSERT_EQ(library.error, "");

    const fs::path exports = root / "ws_objects" / (library_name + ".src");
    std::set<std::string> unmatched;
    for (const auto& exported : fs::directory_iterator(exports)) {
      if (exported.path().extension() != ".pbg")
        unmatched.insert(exported.path().filename().string());
    }
    std::string export_bytes;
    std::string text;
    for (const PblEntry& entry : library.entries) {
      if (!IsPblSourceEntry(entry.name)) continue;
      ASSERT_EQ(PblExportFileBytes(library, entry, export_bytes), "");
      EXPECT_TRUE(export_bytes == ReadFileBytes(exports / entry.name)) << entry.name;
#ifndef _WIN32
      // The system's text is UTF-8: the run's text is the export without its mark.
      ASSERT_EQ(PblExportText(library, entry, text), "");
      EXPECT_TRUE(text == std::string_view(export_bytes).substr(3)) << entry.name;
#endif
      unmatched.erase(entry.name);
      ++compared;
    }
    EXPECT_TRUE(unmatched.empty())
        << "exports without a source entry, first " << *unmatched.begin();
  }
  EXPECT_EQ(compared, 180) << "the libraries' README counts 180 source entries";
}

// The ANSI exports were stored with LF line ends. Two of them were made from
// another version of the object than the library holds: they differ only in
// the order of their lines and in one empty line, so for these the lines are
// compared as sorted sets.
TEST(RealLibraryExports, AnsiLibrariesExportAsTheIdeButForLineEnds) {
  const fs::path root = SharedData("libraries") / "ansi";
  if (!fs::is_directory(root)) GTEST_SKIP() << NoSharedData(root);
  const std::set<std::string> other_version = {"w_opc_log_main.srw", "m_security_reports.srm"};
  std::set<std::string> unmatched;
  for (const auto& exported : fs::directory_iterator(root / "exports")) {
    unmatched.insert(exported.path().filename().string());
  }
  std::string export_bytes;
  for (const auto& file : fs::directory_iterator(root)) {
    if (file.path().extension() != ".pbl") continue;
    SCOPED_TRACE(file.path().filename().string());
    const std::string bytes = ReadFileBytes(file.path());
    const PblLibrary library = ReadPblLibrary(bytes);
    ASSERT_EQ(library.error, "");
    for (const PblEntry& entry : library.entries) {
      if (!IsPblSourceEntry(entry.name)) continue;
      ASSERT_EQ(PblExportFileBytes(library, entry, export_bytes), "");
      const std::string got = WithoutCr(export_bytes);
      const std::string want = ReadFileBytes(root / "exports" / entry.name);
      if (other_version.contains(entry.name)) {
        EXPECT_EQ(SortedLines(got), SortedLines(want)) << entry.name;
      } else {
        EXPECT_TRUE(got == want) << entry.name;
      }
      unmatched.erase(entry.name);
    }
  }
  EXPECT_TRUE(unmatched.empty()) << "exports without a source entry, first " << *unmatched.begin();
}

const PblFormat kFormats[] = {PblFormat::kAnsi, PblFormat::kUnicode};

TEST(PblExportFileBytes, HeaderAndCommentLines) {
  for (const PblFormat format : kFormats) {
    const bool unicode = format == PblFormat::kUnicode;
    SCOPED_TRACE(unicode ? "Unicode" : "ANSI");
    TestLibraryBuilder builder(format);
    // A bare LF in the source is kept as it is.
    const std::string source = "release 10;\r\ndatawindow()\nend";
    builder.AddStoredEntry(builder.Stored("d_a.srd"), builder.Stored("one\r\ntwo ~ three"),
                           builder.Stored(source));
    builder.AddEntry("d_b.srd", "", builder.Stored(source));
    const BuiltLibrary built = builder.Build();
    const PblLibrary library = ReadPblLibrary(built.bytes);
    ASSERT_EQ(library.error, "");
    const std::string mark = unicode ? "\xEF\xBB\xBF" : "";
    std::string bytes;
    ASSERT_EQ(PblExportFileBytes(library, library.entries[0], bytes), "");
    EXPECT_EQ(bytes, mark + "$PBExportHeader$d_a.srd\r\n$PBExportComments$one~r~ntwo ~ three\r\n" +
                         source);
    ASSERT_EQ(PblExportFileBytes(library, library.entries[1], bytes), "");
    EXPECT_EQ(bytes, mark + "$PBExportHeader$d_b.srd\r\n" + source);
  }
}

// The section's lines worked out by hand: "w.bin" sums to 478, E in the last
// hex digit; the groups 0x04030201 and 0x00000005 (the last one padded) to 6,
// and zeros fill the line up to its 1,996 bytes.
TEST(PblExportFileBytes, BinaryDataSectionFollowsTheSource) {
  for (const PblFormat format : kFormats) {
    const bool unicode = format == PblFormat::kUnicode;
    SCOPED_TRACE(unicode ? "Unicode" : "ANSI");
    TestLibraryBuilder builder(format);
    builder.AddEntry("w.srw", "", builder.Stored("forward\r\nend type\r\n"));
    builder.AddEntry("w.bin", "", std::string("\x01\x02\x03\x04\x05", 5));
    builder.AddEntry("w.win", "", "compiled");
    const PblLibrary library = ReadPblLibrary(builder.Build().bytes);
    ASSERT_EQ(library.error, "");
    const PblEntry* window = FindPblEntry(library, "w.srw");
    ASSERT_NE(window, nullptr);
    std::string bytes;
    ASSERT_EQ(PblExportFileBytes(library, *window, bytes), "");
    EXPECT_EQ(bytes, std::string(unicode ? "\xEF\xBB\xBF" : "") +
                         "$PBExportHeader$w.srw\r\nforward\r\nend type\r\n"
                         "\r\nStart of PowerBuilder Binary Data Section : Do NOT Edit\r\n"
                         "0Ew.bin \r\n" +
                         (unicode ? "26" : "20") + "0403020100000005" + std::string(497 * 8, '0') +
                         "\r\n"
                         "1Ew.bin \r\n"
                         "End of PowerBuilder Binary Data Section : No Source Expected After "
                         "This Point\r\n");
  }
}

TEST(PblExportFileBytes, BinaryDataLinesHoldNineteenHundredNinetySixBytes) {
  TestLibraryBuilder builder(PblFormat::kUnicode);
  builder.AddEntry("w.srw", "", builder.Stored("forward\r\n"));
  builder.AddEntry("w.bin", "", std::string(1997, '\xFF'));
  const PblLibrary library = ReadPblLibrary(builder.Build().bytes);
  ASSERT_EQ(library.error, "");
  std::string bytes;
  ASSERT_EQ(PblExportFileBytes(library, *FindPblEntry(library, "w.srw"), bytes), "");
  // 499 groups of 0xFFFFFFFF: 499 * 15 = 7485, which is 13 (D) modulo 16. The
  // byte left over makes the line 0x000000FF and 498 groups of zeros.
  const std::string first = "2D" + std::string(499 * 8, 'f') + "\r\n";
  const std::string second = "2F000000ff" + std::string(498 * 8, '0') + "\r\n";
  EXPECT_NE(bytes.find("0Ew.bin \r\n" + first + second + "1Ew.bin \r\n"), std::string::npos);
}

// Sources stored with a closing zero, as libraries of a real workspace hold
// them: the export ends before the zero, less one blank right before it.
TEST(PblExport, SourceEndsAtItsFirstZeroLessOneBlank) {
  struct Case {
    std::string stored;
    std::string exported;
  };
  const Case cases[] = {
      {std::string("end\r\n \0", 7), "end\r\n"},
      {std::string("yes\") \0", 7), "yes\")"},
      {std::string("end\r\n\r\n\0", 8), "end\r\n\r\n"},
      {std::string("two  \0", 6), "two "},
      {std::string("cut\0 after", 10), "cut"},
      {std::string("\0", 1), ""},
      {"no zero ", "no zero "},
  };
  for (const PblFormat format : kFormats) {
    const bool unicode = format == PblFormat::kUnicode;
    TestLibraryBuilder builder(format);
    for (size_t i = 0; i < std::size(cases); ++i) {
      builder.AddEntry("d_" + std::to_string(i) + ".srd", "", builder.Stored(cases[i].stored));
    }
    const PblLibrary library = ReadPblLibrary(builder.Build().bytes);
    ASSERT_EQ(library.error, "");
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE((unicode ? "Unicode, case " : "ANSI, case ") + std::to_string(i));
      const std::string name = "d_" + std::to_string(i) + ".srd";
      const std::string header = "$PBExportHeader$" + name + "\r\n";
      std::string out;
      ASSERT_EQ(PblExportFileBytes(library, *FindPblEntry(library, name), out), "");
      EXPECT_EQ(out, (unicode ? "\xEF\xBB\xBF" : "") + header + cases[i].exported);
      ASSERT_EQ(PblExportText(library, *FindPblEntry(library, name), out), "");
      EXPECT_EQ(out, header + cases[i].exported);
    }
  }
}

std::string Utf16(std::string_view ascii) {
  std::string units;
  for (const char c : ascii) units += std::string{c, '\0'};
  return units;
}

// The run's text for a Unicode entry is what DecodeSourceText makes of the
// IDE's UTF-16 export: the same decoding (U+FFFD or "?" for an unpaired
// surrogate, the code page on Windows) whatever the system.
TEST(PblExportText, IsWhatTheRunReadsFromAUtf16Export) {
  const std::string name = Utf16("d_") + std::string("\xE9\0", 2) + Utf16(".srd");
  const std::string comment = std::string("\xE9\0", 2) + Utf16("\n");
  const std::string source = Utf16("release 10;\r\ntext=\"") + std::string("\xE9\0\x00\xD8", 4) +
                             Utf16("\"\r\n") + std::string("\x3D\xD8\x00\xDE", 4);
  TestLibraryBuilder builder(PblFormat::kUnicode);
  builder.AddStoredEntry(name, comment, source);
  const PblLibrary library = ReadPblLibrary(builder.Build().bytes);
  ASSERT_EQ(library.error, "");
  std::string text;
  ASSERT_EQ(PblExportText(library, library.entries[0], text), "");

  SourceText read;
  read.buffer = "\xFF\xFE" + Utf16("$PBExportHeader$") + name + Utf16("\r\n$PBExportComments$") +
                std::string("\xE9\0", 2) + Utf16("~n\r\n") + source;
  DecodeSourceText(read);
  EXPECT_EQ(text, read.buffer);
#ifndef _WIN32
  EXPECT_EQ(text,
            "$PBExportHeader$d_\xC3\xA9.srd\r\n$PBExportComments$\xC3\xA9~n\r\n"
            "release 10;\r\ntext=\"\xC3\xA9\xEF\xBF\xBD\"\r\n\xF0\x9F\x98\x80");
#endif
}

TEST(PblExport, RefusedEntriesGiveTheirReason) {
  TestLibraryBuilder builder(PblFormat::kUnicode);
  builder.AddEntry("d_broken.srd", "", builder.Stored("release 10;"));
  builder.AddEntry("d_sound.dwo", "", "compiled");
  builder.AddEntry("w_x.srw", "", builder.Stored("forward"));
  builder.AddEntry("w_x.bin", "", "ole");
  BuiltLibrary built = builder.Build();
  Put32(built.bytes, built.entries[0] + built.fields_at + 4, 100);
  Put32(built.bytes, built.entries[3] + built.fields_at + 4, 100);
  const PblLibrary library = ReadPblLibrary(built.bytes);
  ASSERT_EQ(library.error, "");

  struct Case {
    const char* entry;
    std::string reason;
  };
  const Case cases[] = {
      {"d_broken.srd", "the data chain of entry d_broken.srd ends after 22 of its 100 bytes"},
      {"d_sound.dwo", "d_sound.dwo is not a source entry"},
      {"w_x.srw", "the data chain of entry w_x.bin ends after 3 of its 100 bytes"},
  };
  for (const Case& c : cases) {
    const PblEntry* entry = FindPblEntry(library, c.entry);
    ASSERT_NE(entry, nullptr) << c.entry;
    std::string out = "left from before";
    EXPECT_EQ(PblExportFileBytes(library, *entry, out), c.reason);
    EXPECT_EQ(out, "");
    out = "left from before";
    EXPECT_EQ(PblExportText(library, *entry, out), c.reason);
    EXPECT_EQ(out, "");
  }
}

TEST(IsPblSourceEntry, SrAndOneLetter) {
  for (const char* name : {"d_a.srd", "w.srw", "u.SRU", "f.srf", "app.sra", ".srx"}) {
    EXPECT_TRUE(IsPblSourceEntry(name)) << name;
  }
  for (const char* name : {"d_a.dwo", "w.bin", "srd", "d.sr", "d.sr1", "d.srdx", "d_srd", ""}) {
    EXPECT_FALSE(IsPblSourceEntry(name)) << name;
  }
}

TEST(ExportFileNameProblem, PlainNamesOnly) {
  for (const char* name : {"d_orders.srd", "w main.srw", "d_\xC3\xA9t\xC3\xA9.srd", "a..b.srd",
                           ".hidden.srd", "console.srd", "com10.srd"}) {
    EXPECT_EQ(ExportFileNameProblem(name), "") << name;
  }
  struct Case {
    std::string name;
    std::string reason;
  };
  const Case cases[] = {
      {"", "the name is empty"},
      {".", "the name \".\" names a folder"},
      {"..", "the name \"..\" names a folder"},
      {"../d.srd", "the name holds a folder separator"},
      {"sub/d.srd", "the name holds a folder separator"},
      {"sub\\d.srd", "the name holds a folder separator"},
      {"C:d.srd", "the name starts with a drive (\"C:\")"},
      {"z:", "the name starts with a drive (\"z:\")"},
      {"d.srd:stream", "the name holds a colon, which Windows takes for a stream"},
      {"d\t.srd", "the name holds a control character"},
      {std::string("d\0.srd", 6), "the name holds a control character"},
      {"d\x7F.srd", "the name holds a control character"},
      {"d\xC2\x85.srd", "the name holds a control character"},  // U+0085, a C1 control
      {"d?.srd", "the name holds '?', which Windows refuses in file names"},
      {"d*.srd", "the name holds '*', which Windows refuses in file names"},
      {"d\".srd", "the name holds '\"', which Windows refuses in file names"},
      {"d.srd.", "the name ends in a dot or a blank, which Windows drops"},
      {"d.srd ", "the name ends in a dot or a blank, which Windows drops"},
      {"con.srd", "the name is the Windows device name \"con.srd\""},
      {"LPT1", "the name is the Windows device name \"LPT1\""},
      {"d\xE9.srd", "the name is not valid UTF-8"},
      {"d\xC0\xAF.srd", "the name is not valid UTF-8"},      // an overlong "/"
      {"d\xED\xA0\x80.srd", "the name is not valid UTF-8"},  // a surrogate
      {std::string(256, 'd'), "the name is longer than 255 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportFileNameProblem(c.name), c.reason) << c.name;
}

}  // namespace
}  // namespace colvane
