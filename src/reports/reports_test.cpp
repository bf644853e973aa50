#include "reports/reports.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

// Two listed files, as a run leaves them.
ReportTexts ExampleReports() {
  ReportTexts reports;
  AddListedSource(reports, "a.srd", "d_a", {"id", "name"});
  AddListedSource(reports, "b.srd", "d_b", {"code"});
  return reports;
}

TEST(ReportTexts, AppendsBuildTheBlocksAndLinesByteForByte) {
  ReportTexts reports = ExampleReports();
  EXPECT_EQ(reports.ex_cols, "d_a\r\n\tid\r\n\tname\r\n\t\r\nd_b\r\n\tcode\r\n\t\r\n");
  EXPECT_EQ(reports.processed, "a.srd\td_a\r\nb.srd\td_b\r\n");
  EXPECT_EQ(reports.files_processed, 2);
}

// A file name may hold any byte but "/" on Linux, and a header line a TAB:
// each field keeps its place in the line all the same.
TEST(ReportTexts, TabCrAndLfInANameBecomeQuestionMarks) {
  ReportTexts reports;
  AddListedSource(reports, "b\n.srd", "d_x\tinjected", {"c\r1", "ok"});
  AddListedSource(reports, "\r\n\t.srd", "d_\r", {});
  EXPECT_EQ(reports.processed, "b?.srd\td_x?injected\r\n???.srd\td_?\r\n");
  EXPECT_EQ(reports.ex_cols, "d_x?injected\r\n\tc?1\r\n\tok\r\n\t\r\nd_?\r\n\t\r\n");
}

TEST(ReportTexts, BlockWithoutColumnsIsTheNameLineAndTheTabLine) {
  std::string ex_cols;
  AppendColumnBlock(ex_cols, "d_empty", {});
  EXPECT_EQ(ex_cols, "d_empty\r\n\t\r\n");
}

TEST(ReportTexts, FilesProcessedHasAnEmptyLineBeforeTheTotals) {
  RunTimes times;
  times.seconds = 7;
  std::string text = FilesProcessedText(ExampleReports(), times);
  EXPECT_EQ(
      text.rfind("a.srd\td_a\r\nb.srd\td_b\r\n\r\nTotal Files processed: 2\r\nStart Time: ", 0), 0u)
      << text;
  EXPECT_NE(text.find("\r\nEnd Time: "), std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\nTotal Seconds: 7\r\n")) << text;
}

TEST(ReportTexts, CountsAreTheTrueNumbersPast16Bits) {
  ReportTexts reports;
  reports.files_processed = 40000;
  RunTimes times;
  times.seconds = 70000;
  std::string text = FilesProcessedText(reports, times);
  EXPECT_NE(text.find("Total Files processed: 40000\r\n"), std::string::npos);
  EXPECT_NE(text.find("Total Seconds: 70000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace colvane
