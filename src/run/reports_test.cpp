/*
 * Checks the report texts as they grow in a RunState, then their writing to disk. The example run
 * sets the current file and DataWindow name in the state, and the append functions take them from
 * there. The text tests compare exact bytes or fixed parts around the clock times. The disk tests
 * cover a first run, a replacing run and runs with one injected fault, after which the earlier
 * reports must still stand.
 */
#include "run/reports.h"

#include <gtest/gtest.h>

#include "platform/disk_file_services.h"
#include "platform/faulty_file_services.h"
#include "run/test_folder.h"

namespace colvane {
namespace {

// Two processed files and one skipped, as a run leaves them.
RunState ExampleRun() {
  RunState state;
  // Both names must be set before the appends below, which read them from the state instead of
  // taking arguments.
  state.CurrentFile = "a.srd";
  state.DataWindowName = "d_a";
  BeginColumnBlock(state);
  AddColumnLine(state, "id");
  AddColumnLine(state, "name");
  // This may come before the block is closed, because it appends to ProcessedText while the block
  // grows in ExColsText.
  AddProcessedLine(state);
  EndColumnBlock(state);
  state.CurrentFile = "b.srd";
  state.DataWindowName = "d_b";
  BeginColumnBlock(state);
  AddColumnLine(state, "code");
  AddProcessedLine(state);
  EndColumnBlock(state);
  // Set directly, so that the last total is known whatever the clock says.
  state.SecondsElapsed = 7;
  return state;
}

TEST(ReportTexts, AppendsBuildTheBlocksAndLinesByteForByte) {
  RunState state = ExampleRun();
  // Each column leaves a TAB waiting for the next one; EndColumnBlock's CR LF turns the last TAB
  // into a line of its own.
  EXPECT_EQ(state.ExColsText, "d_a\r\n\tid\r\n\tname\r\n\t\r\nd_b\r\n\tcode\r\n\t\r\n");
  EXPECT_EQ(state.ProcessedText, "a.srd\td_a\r\nb.srd\td_b\r\n");
  EXPECT_EQ(state.FilesProcessed, 2);
}

TEST(ReportTexts, BlockWithoutColumnsIsTheNameLineAndTheTabLine) {
  RunState state;
  state.DataWindowName = "d_empty";
  BeginColumnBlock(state);
  EndColumnBlock(state);
  // The TAB comes from BeginColumnBlock, so it is there even when no column follows.
  EXPECT_EQ(state.ExColsText, "d_empty\r\n\t\r\n");
}

TEST(ReportTexts, FilesProcessedHasAnEmptyLineBeforeTheTotals) {
  RunState state = ExampleRun();
  std::string text = FilesProcessedText(state);
  // The prefix stops at the start time's label, since the value after it may vary; rfind from
  // position 0 matches only at the beginning.
  EXPECT_EQ(
      text.rfind("a.srd\td_a\r\nb.srd\td_b\r\n\r\nTotal Files processed: 2\r\nStart Time: ", 0), 0u)
      << text;
  EXPECT_NE(text.find("\r\nEnd Time: "), std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\nTotal Seconds: 7\r\n")) << text;
}

TEST(ReportTexts, CountsAreTheTrueNumbersPast16Bits) {
  RunState state;
  // 40000 is past the signed 16-bit limit of 32767, and 70000 past the unsigned one of 65535. Cut
  // to 16 bits they would read -25536 and 4464.
  state.FilesProcessed = 40000;
  state.SecondsElapsed = 70000;
  std::string text = FilesProcessedText(state);
  EXPECT_NE(text.find("Total Files processed: 40000\r\n"), std::string::npos);
  EXPECT_NE(text.find("Total Seconds: 70000\r\n"), std::string::npos);
}

TEST(WriteReportsOnDisk, WritesBothFilesAndLeavesNoTemporaries) {
  TestFolder folder;
  DiskFileServices disk;
  RunState state = ExampleRun();
  ASSERT_TRUE(WriteReports(state, disk, folder.path()).ok);
  // The file has one CR LF more than the text in the state, an empty line at its end.
  EXPECT_EQ(folder.Read("ex_cols.txt"), state.ExColsText + "\r\n");
  EXPECT_EQ(folder.Read("FilesProcessed.txt"), FilesProcessedText(state));
  // Counting every entry catches a leftover temporary whatever its name is.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(WriteReportsOnDisk, ASecondRunReplacesBothFilesEntirely) {
  TestFolder folder;
  DiskFileServices disk;
  ASSERT_TRUE(WriteReports(ExampleRun(), disk, folder.path()).ok);
  // A fresh state gives shorter texts than the example run, so old contents left at the end of a
  // file would show.
  RunState empty;
  ASSERT_TRUE(WriteReports(empty, disk, folder.path()).ok);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
  // With no processed lines the file opens with the empty line that stands before the totals.
  EXPECT_EQ(folder.Read("FilesProcessed.txt").rfind("\r\nTotal Files processed: 0\r\n", 0), 0u);
}

// `label` becomes the test's name, `fault` is the one failure injected, and `named_report` is the
// report the message must name.
struct ReportFaultCase {
  const char* label;
  Fault fault;
  const char* named_report;
};

// GoogleTest finds this by its name and prints the label in place of the parameter's raw bytes.
void PrintTo(const ReportFaultCase& c, std::ostream* os) { *os << c.label; }

class WriteReportsFaults : public testing::TestWithParam<ReportFaultCase> {};

// Whatever fails, the earlier reports stay whole, no temporary is left and the
// message names the report and the reason.
TEST_P(WriteReportsFaults, EarlierReportsSurviveAndTheMessageNamesTheFile) {
  TestFolder folder;
  folder.Write("ex_cols.txt", "old columns\r\n");
  folder.Write("FilesProcessed.txt", "old list\r\n");
  DiskFileServices disk;
  FaultyFileServices faulty(disk);
  // The fault goes in after the old reports are written, and those are written and read through
  // the folder itself, so it touches only the run.
  faulty.Add(GetParam().fault);

  ReportsResult result = WriteReports(ExampleRun(), faulty, folder.path());

  EXPECT_FALSE(result.ok);
  std::string expected_path = (folder.path() / GetParam().named_report).string();
  // The message is compared whole: it gives the report's final path and the fault's reason, with
  // nothing added.
  EXPECT_EQ(result.message, "Could not write " + expected_path + ": " + GetParam().fault.reason);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "old columns\r\n");
  EXPECT_EQ(folder.Read("FilesProcessed.txt"), "old list\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "ex_cols.txt" || name == "FilesProcessed.txt") << name << " left behind";
  }
}

// Both reports get a creation and a write fault; closing and renaming fail for ex_cols.txt. The
// labels hold only letters, as GoogleTest test names allow no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteReportsFaults,
    testing::Values(
        ReportFaultCase{
            "CreateExCols", {FileOp::OpenReportFile, "ex_cols", "No space left"}, "ex_cols.txt"},
        ReportFaultCase{"CreateProcessed",
                        {FileOp::OpenReportFile, "FilesProcessed", "Permission denied"},
                        "FilesProcessed.txt"},
        ReportFaultCase{"ExColsFullDisk",
                        {FileOp::WriteReportLine, "ex_cols", "No space left on device", 10},
                        "ex_cols.txt"},
        ReportFaultCase{"ProcessedFullDisk",
                        {FileOp::WriteReportLine, "FilesProcessed", "No space left on device", 30},
                        "FilesProcessed.txt"},
        ReportFaultCase{
            "CloseFails", {FileOp::CloseReportFile, "ex_cols", "I/O error"}, "ex_cols.txt"},
        ReportFaultCase{
            "RenameExCols", {FileOp::RenameFile, "ex_cols", "Device busy"}, "ex_cols.txt"}),
    [](const testing::TestParamInfo<ReportFaultCase>& info) { return info.param.label; });

}  // namespace
}  // namespace colvane
