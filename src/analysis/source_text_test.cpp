#include "analysis/source_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/disk_file_services.h"
#include "run/folder_run.h"
#include "run/recording_view.h"
#include "run/test_folder.h"

namespace colvane {
namespace {

TEST(SplitSourceText, HeaderLineAndBody) {
  struct Case {
    std::string contents;
    std::string header;
    std::string body;
  };
  const Case cases[] = {
      {"$H$d.srd\r\nrelease 10;\r\n", "$H$d.srd", "release 10;\r\n"},
      {"$H$d.srd\nrelease 10;\n", "$H$d.srd", "release 10;\n"},
      {"$H$d.srd\rrelease 10;\r", "$H$d.srd", "release 10;\r"},  // a lone CR
      {"$H$d.srd\n\rbody", "$H$d.srd", "\rbody"},                // LF ends it; the CR is the body's
      {"  $H$d.srd  \r\n   body  ", "  $H$d.srd  ", "body"},     // only the body is trimmed
      {"\t$H$\r\n\tbody\t", "\t$H$", "\tbody\t"},                // blanks only, not TABs
      {"$H$d.srd", "$H$d.srd", ""},
      {"$H$d.srd\r\n", "$H$d.srd", ""},
      {"\r\nbody", "", "body"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SourceText source;
    source.buffer = c.contents;
    SplitSourceText(source);
    EXPECT_EQ(source.header, c.header) << '"' << c.contents << '"';
    EXPECT_EQ(source.body, c.body) << '"' << c.contents << '"';
  }
}

}  // namespace
}  // namespace colvane

namespace colvane {
namespace {

// U+FFFD as the system's 8-bit text writes it.
#ifdef _WIN32
constexpr std::string_view kBad = "?";
#else
constexpr std::string_view kBad = "\xEF\xBF\xBD";
#endif

// The bytes of `text` in UTF-16 with its byte-order mark (or without).
std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool with_mark = true) {
  std::string bytes;
  auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  };
  if (with_mark) put(u'\xFEFF');
  for (char16_t unit : text) put(unit);
  return bytes;
}

TEST(Utf16ToSystemText, Units) {
  struct Case {
    std::u16string text;
    std::string expected;
  };
  const std::u16string lone_high(1, u'\xD835');
  const std::u16string lone_low(1, u'\xDC01');
  const Case cases[] = {
      {u"", ""},
      {u"table(name=a)\r\n", "table(name=a)\r\n"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"a" + lone_high, "a" + std::string(kBad)},              // a pair cut off at the end
      {lone_high + u"x", std::string(kBad) + "x"},              // a high surrogate alone
      {u"x" + lone_low + u"y", "x" + std::string(kBad) + "y"},  // a low surrogate alone
#ifndef _WIN32
      {lone_high + lone_high + u"\xDC01", "\xEF\xBF\xBD\xF0\x9D\x90\x81"},  // lone, then a pair
      {u"größe",
       "gr\xC3\xB6\xC3\x9F"
       "e"},
      {u"名前", "\xE5\x90\x8D\xE5\x89\x8D"},
      {u"\xFFFD\x07FF\x0800", "\xEF\xBF\xBD\xDF\xBF\xE0\xA0\x80"},
      {u"𝔁", "\xF0\x9D\x94\x81"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
#endif
  };
  for (const Case& c : cases) {
    for (bool big_endian : {false, true}) {
      std::string text = "left from before";
      Utf16ToSystemText(Utf16Bytes(c.text, big_endian, false), big_endian, text);
      EXPECT_EQ(text, c.expected) << "big-endian " << big_endian;
    }
  }
  // An odd last byte, a unit cut in the middle, is one bad character.
  std::string text;
  Utf16ToSystemText(std::string_view("a\0b", 3), false, text);
  EXPECT_EQ(text, "a" + std::string(kBad));
}

struct Reader {
  TestFolder folder;
  DiskFileServices files;
  SourceText source;

  std::string Read(std::string_view contents) {
    folder.Write("d.srd", contents);
    EXPECT_TRUE(ReadSourceText(files, folder.path() / "d.srd", source).ok());
    return source.buffer;
  }
};

TEST(ReadSourceText, Utf16IsDecodedWithoutItsMarkAndOtherFilesAreTakenAsTheyAre) {
  const std::u16string text = u"$PBExportHeader$d_x.srd\r\ntable(column=(name=a))\r\n";
  const std::string eight_bit = "$PBExportHeader$d_x.srd\r\ntable(column=(name=a))\r\n";
  Reader reader;
  EXPECT_EQ(reader.Read(Utf16Bytes(text, false)), eight_bit);
  EXPECT_EQ(reader.source.header, "$PBExportHeader$d_x.srd");
  EXPECT_EQ(reader.source.body, "table(column=(name=a))\r\n");
  EXPECT_EQ(reader.Read(Utf16Bytes(text, true)), eight_bit);
  // Taken byte for byte: an 8-bit file after a UTF-16 one, a UTF-8 mark, a
  // UTF-16 text without a mark, a lone FF or FE.
  EXPECT_EQ(reader.Read(eight_bit), eight_bit);
  EXPECT_EQ(reader.Read("\xEF\xBB\xBF" + eight_bit), "\xEF\xBB\xBF" + eight_bit);
  const std::string unmarked = Utf16Bytes(text, false, false);
  EXPECT_EQ(reader.Read(unmarked), unmarked);
  EXPECT_EQ(reader.Read("\xFF"), "\xFF");
  EXPECT_EQ(reader.Read("\xFE\xFE"), "\xFE\xFE");
  // A mark alone is an empty text; a mark and one byte a bad character.
  EXPECT_EQ(reader.Read("\xFF\xFE"), "");
  EXPECT_TRUE(reader.source.header.empty());
  EXPECT_EQ(reader.Read("\xFE\xFF"
                        "a"),
            kBad);
}

TEST(ReadSourceText, AnUnreadableFileLeavesTheSourceEmpty) {
  Reader reader;
  reader.Read(Utf16Bytes(u"$H$d.srd\r\ntable(", false));
  EXPECT_FALSE(
      ReadSourceText(reader.files, reader.folder.path() / "missing.srd", reader.source).ok());
  EXPECT_TRUE(reader.source.buffer.empty());
  EXPECT_TRUE(reader.source.header.empty());
  EXPECT_TRUE(reader.source.body.empty());
}

// One small DataWindow, as the export dialog writes it in each encoding.
constexpr char16_t kExport[] =
    u"$PBExportHeader$d_emp.srd\r\n$PBExportComments$Employees\r\nrelease 10;\r\n"
    u"datawindow(units=0 )\r\n"
    u"table(column=(type=long name=emp_id dbname=\"employee.emp_id\" )\r\n"
    u" column=(type=char(40) name=last_name dbname=\"employee.last_name\" )\r\n"
    u" retrieve=\"SELECT emp_id, last_name FROM employee\" )\r\n";

struct FolderRun {
  TestFolder folder;
  RunState state;
  DiskFileServices files;
  RecordingView view;

  RunOutcome Start() { return StartRun(state, {files, view}, folder.text(), true); }
  std::string FirstProcessedLine() const {
    const std::string processed = folder.Read("FilesProcessed.txt");
    return processed.substr(0, processed.find("\r\n") + 2);
  }
};

TEST(Utf16Exports, EveryEncodingGivesTheSameReports) {
  std::string ansi;
  for (char16_t unit : std::u16string_view(kExport)) ansi += static_cast<char>(unit);
  const std::string encodings[] = {ansi, "\xEF\xBB\xBF" + ansi, Utf16Bytes(kExport, false),
                                   Utf16Bytes(kExport, true)};
  for (const std::string& contents : encodings) {
    FolderRun run;
    run.folder.Write("d_emp.srd", contents);
    ASSERT_EQ(run.Start(), RunOutcome::Completed);
    EXPECT_EQ(run.folder.Read("ex_cols.txt"), "d_emp\r\n\temp_id\r\n\tlast_name\r\n\t\r\n\r\n");
    EXPECT_EQ(run.FirstProcessedLine(), "d_emp.srd\td_emp\r\n");
    EXPECT_TRUE(run.view.warnings.empty());
  }
}

#ifndef _WIN32
TEST(Utf16Exports, NonAsciiNamesAreWrittenInUtf8) {
  FolderRun run;
  run.folder.Write("d.srd", Utf16Bytes(u"$PBExportHeader$d_größe.srd\r\n"
                                       u"table(column=(name=größe dbname=\"t.größe\" )"
                                       u" column=(name=名前 ) column=(name=\"𝔁~\"\" )) ",
                                       false));
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  EXPECT_EQ(run.folder.Read("ex_cols.txt"),
            "d_gr\xC3\xB6\xC3\x9F"
            "e\r\n\tgr\xC3\xB6\xC3\x9F"
            "e\r\n\t\xE5\x90\x8D\xE5\x89\x8D\r\n"
            "\t\xF0\x9D\x94\x81~\"\r\n\t\r\n\r\n");
  EXPECT_EQ(run.FirstProcessedLine(),
            "d.srd\td_gr\xC3\xB6\xC3\x9F"
            "e\r\n");
}
#endif

TEST(Utf16Exports, ATruncatedFileIsReadAndTheRunGoesOn) {
  FolderRun run;
  std::string cut = Utf16Bytes(
      u"$PBExportHeader$d_cut.srd\r\ntable(column=(name=a\xD835 dbname=\"t.a\" ))", false);
  cut.pop_back();  // the last ")" loses its second byte
  run.folder.Write("a_cut.srd", cut);
  run.folder.Write("b.srd", Utf16Bytes(std::u16string(kExport), true));
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  EXPECT_TRUE(run.view.warnings.empty());
  // The cut file's block no longer closes: it has failed and is copied as it is.
  EXPECT_EQ(run.folder.Read("Error_files/a_cut.srd"), cut);
  EXPECT_EQ(run.folder.Read("ex_cols.txt"), "d_emp\r\n\temp_id\r\n\tlast_name\r\n\t\r\n\r\n");

  // A lone surrogate in a name and an odd last byte after the block: both are
  // bad characters, and the block still closes.
  FolderRun second;
  second.folder.Write(
      "c.srd",
      Utf16Bytes(u"$H$d_c.srd\r\ntable(column=(name=a\xDC01 dbname=\"t.a\" ))", false) + "x");
  ASSERT_EQ(second.Start(), RunOutcome::Completed);
  EXPECT_EQ(second.folder.Read("ex_cols.txt"), "d_c\r\n\ta" + std::string(kBad) + "\r\n\t\r\n\r\n");
}

TEST(Utf16Exports, AFailedFileIsCopiedByteForByte) {
  FolderRun run;
  const std::string failing =
      Utf16Bytes(u"$PBExportHeader$d_bad.srd\r\ntable(column=(name=a dbname=\"t.a\" )\r\n", false);
  run.folder.Write("bad.srd", failing);
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  EXPECT_EQ(run.folder.Read("Error_files/bad.srd"), failing);
  EXPECT_EQ(run.folder.Read("bad.srd"), failing);
  EXPECT_EQ(run.state.FilesProcessed, 0);
}

}  // namespace
}  // namespace colvane
