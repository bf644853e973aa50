// Sources read from disk as a run reads them: decoded by their byte-order
// mark, with the same reports whatever the encoding.
#include "run/source_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/disk_file_services.h"
#include "present/viewed_run.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/recording_view.h"
#include "testing/test_folder.h"
#include "testing/utf16_bytes.h"

namespace colvane {
namespace {

// The good file is read first so that the source holds a header. The missing one then goes into
// the same object, so the empty fields prove that the failed read cleared what the earlier read
// had left.
TEST(ReadSource, AnUnreadableFileLeavesTheSourceEmpty) {
  TestFolder folder;
  DiskFileServices files;
  SourceText source;
  folder.Write("d.srd", Utf16Bytes(u"$H$d.srd\r\ntable(", false));
  ASSERT_TRUE(ReadSource(files, folder.path() / "d.srd", source, kLargestSource).ok());
  EXPECT_EQ(source.header, "$H$d.srd");
  EXPECT_FALSE(ReadSource(files, folder.path() / "missing.srd", source, kLargestSource).ok());
  EXPECT_TRUE(source.buffer.empty());
  EXPECT_TRUE(source.header.empty());
  EXPECT_TRUE(source.body.empty());
}

// Memory that runs out, or a file above the size limit, fails that file alone.
TEST(ReadSource, AFailedAllocationOrAFileTooLargeIsTheFilesFailure) {
  TestFolder folder;
  folder.Write("a.srd", "$H$a.srd\r\ntable(");
  DiskFileServices disk;
  FaultyFileServices files(disk);
  // ReadSource passes no ReadRoom here, so this fault throws std::bad_alloc before the disk is
  // asked for anything.
  files.Add({.op = FileOp::ReadWholeFile, .name_part = "a.srd", .out_of_memory = true});
  SourceText source;
  // Nothing in the failed read touches the buffer, so this text would survive if the handler in
  // ReadSource did not replace it.
  source.buffer = "stale";
  const FileStatus no_memory = ReadSource(files, folder.path() / "a.srd", source, kLargestSource);
  EXPECT_EQ(no_memory.error, "not enough memory to read it");
  EXPECT_TRUE(source.buffer.empty());
  EXPECT_TRUE(source.header.empty());

  // This read goes straight to the disk services, past the fault, so the size limit is the only
  // reason to fail. The file has 16 bytes: 8 for "$H$a.srd", 2 for the line end and 6 for
  // "table(".
  const FileStatus too_large = ReadSource(disk, folder.path() / "a.srd", source, 10);
  EXPECT_EQ(too_large.error, "it is 16 bytes, larger than the 10 bytes a source may have");
  EXPECT_TRUE(source.buffer.empty());
  // The limit is inclusive: a file of exactly 16 bytes passes a limit of 16.
  EXPECT_TRUE(ReadSource(disk, folder.path() / "a.srd", source, 16).ok());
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
  DiskFileServices files;
  RecordingView view;
  RunResult result;

  // Keeps the whole result and returns only the outcome, so that a test can assert the outcome at
  // once and look at the totals later.
  RunOutcome Start() {
    result = StartViewedRun({folder.path(), true}, files, view);
    return result.outcome;
  }
  std::string FirstProcessedLine() const {
    const std::string processed = folder.Read("FilesProcessed.txt");
    // The 2 keeps the line end in the returned text. When there is no line end, npos + 2 wraps to
    // 1 and at most one character comes back, which matches none of the expected lines.
    return processed.substr(0, processed.find("\r\n") + 2);
  }
};

TEST(Utf16Exports, EveryEncodingGivesTheSameReports) {
  std::string ansi;
  // The narrowing cast loses nothing because kExport holds only ASCII. A character outside it
  // would have to go into a test with bytes of its own.
  for (char16_t unit : std::u16string_view(kExport)) ansi += static_cast<char>(unit);
  // The same text as plain bytes, with the UTF-8 byte-order mark in front, and as UTF-16 with
  // either value of the helper's flag.
  const std::string encodings[] = {ansi, "\xEF\xBB\xBF" + ansi, Utf16Bytes(kExport, false),
                                   Utf16Bytes(kExport, true)};
  for (const std::string& contents : encodings) {
    // A new run for each encoding, so that no report or warning of the one before can satisfy the
    // checks.
    FolderRun run;
    run.folder.Write("d_emp.srd", contents);
    ASSERT_EQ(run.Start(), RunOutcome::Completed);
    // The object's name comes first, then each column after a tab, then a line holding only a tab,
    // and an empty line.
    EXPECT_EQ(run.folder.Read("ex_cols.txt"), "d_emp\r\n\temp_id\r\n\tlast_name\r\n\t\r\n\r\n");
    EXPECT_EQ(run.FirstProcessedLine(), "d_emp.srd\td_emp\r\n");
    EXPECT_TRUE(run.view.warnings.empty());
  }
}

#ifndef _WIN32
TEST(Utf16Exports, NonAsciiNamesAreWrittenInUtf8) {
  FolderRun run;
  // The names cover two-byte, three-byte and four-byte UTF-8. The last one needs a surrogate pair
  // in UTF-16, and it is quoted with an escaped quote inside, whose tilde stays in the report.
  run.folder.Write("d.srd", Utf16Bytes(u"$PBExportHeader$d_größe.srd\r\n"
                                       u"table(column=(name=größe dbname=\"t.größe\" )"
                                       u" column=(name=名前 ) column=(name=\"𝔁~\"\" )) ",
                                       false));
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  // The literals are split before each "e" because a hex escape takes every hex digit that
  // follows: "\x9Fe" would be read as one escape.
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
  // The name also holds a high surrogate with no low one after it. The space behind the escape
  // ends it, so the "d" of dbname is not taken as a hex digit.
  std::string cut = Utf16Bytes(
      u"$PBExportHeader$d_cut.srd\r\ntable(column=(name=a\xD835 dbname=\"t.a\" ))", false);
  cut.pop_back();  // the last ")" loses its second byte
  run.folder.Write("a_cut.srd", cut);
  // Sorted after the cut file and whole, so its columns in the report show that the run went on.
  run.folder.Write("b.srd", Utf16Bytes(std::u16string(kExport), true));
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  EXPECT_TRUE(run.view.warnings.empty());
  // The cut file's block no longer closes: it has failed and is copied as it is.
  EXPECT_EQ(run.folder.Read("Error_files/a_cut.srd"), cut);
  EXPECT_EQ(run.folder.Read("ex_cols.txt"), "d_emp\r\n\temp_id\r\n\tlast_name\r\n\t\r\n\r\n");

  // A lone surrogate in a name and an odd last byte after the block: both are
  // bad characters, and the block still closes.
  FolderRun second;
  // Here the lone unit is a low surrogate. The UTF-16 text has an even number of bytes, so the
  // added "x" is half a unit, and it stands after the block's last parenthesis.
  second.folder.Write(
      "c.srd",
      Utf16Bytes(u"$H$d_c.srd\r\ntable(column=(name=a\xDC01 dbname=\"t.a\" ))", false) + "x");
  ASSERT_EQ(second.Start(), RunOutcome::Completed);
  // Only the surrogate leaves a mark, as one kBad after the "a"; the odd byte does not show in the
  // report.
  EXPECT_EQ(second.folder.Read("ex_cols.txt"), "d_c\r\n\ta" + std::string(kBad) + "\r\n\t\r\n\r\n");
}

TEST(Utf16Exports, AFailedFileIsCopiedByteForByte) {
  FolderRun run;
  // The last parenthesis closes the column, not the table, so the block stays open to the end of
  // the file.
  const std::string failing =
      Utf16Bytes(u"$PBExportHeader$d_bad.srd\r\ntable(column=(name=a dbname=\"t.a\" )\r\n", false);
  run.folder.Write("bad.srd", failing);
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  // Comparing with the UTF-16 bytes shows that the copy is made from the file itself and not from
  // the decoded text.
  EXPECT_EQ(run.folder.Read("Error_files/bad.srd"), failing);
  EXPECT_EQ(run.folder.Read("bad.srd"), failing);
  EXPECT_EQ(run.result.totals.listed, 0);
}

}  // namespace
}  // namespace colvane
