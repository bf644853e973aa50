#include "platform/disk_file_services.h"

#include <gtest/gtest.h>

#include "testing/test_folder.h"

namespace colvane {
namespace {

TEST(DiskFileServices, FolderExistsOnlyForDirectories) {
  TestFolder folder;
  folder.Write("file.srd", "x");
  DiskFileServices disk;
  EXPECT_TRUE(disk.FolderExists(folder.path()));
  EXPECT_FALSE(disk.FolderExists(folder.path() / "file.srd"));
  EXPECT_FALSE(disk.FolderExists(folder.path() / "missing"));
  EXPECT_FALSE(disk.FolderExists(Path()));
#ifndef _WIN32
  std::filesystem::create_directory_symlink(folder.path(), folder.path() / "link");
  EXPECT_TRUE(disk.FolderExists(folder.path() / "link"));
#endif
}

TEST(DiskFileServices, ReadsWholeFilesAndRefusesWhatIsNotARegularFile) {
  TestFolder folder;
  std::string big(300000, 'x');
  big[12345] = '\0';
  folder.Write("big.srd", big);
  folder.Write("empty.srd", "");
  DiskFileServices disk;
  std::string contents = "stale";
  ASSERT_TRUE(disk.ReadWholeFile(folder.path() / "big.srd", contents).ok());
  EXPECT_EQ(contents, big);
  ASSERT_TRUE(disk.ReadWholeFile(folder.path() / "empty.srd", contents).ok());
  EXPECT_EQ(contents, "");
  EXPECT_FALSE(disk.ReadWholeFile(folder.path() / "missing.srd", contents).ok());
  EXPECT_FALSE(disk.ReadWholeFile(folder.path(), contents).ok());
  EXPECT_FALSE(disk.ReadWholeFile(folder.path() / "missing" / "x.srd", contents).ok());
}

TEST(DiskFileServices, CreateFolderFailsWhenTheNameIsTaken) {
  TestFolder folder;
  folder.Write("Error_files", "an ordinary file");
  DiskFileServices disk;
  EXPECT_FALSE(disk.CreateFolder(folder.path() / "Error_files").ok());
  EXPECT_TRUE(disk.CreateFolder(folder.path() / "new").ok());
  EXPECT_FALSE(disk.CreateFolder(folder.path() / "new").ok());
}

TEST(DiskFileServices, CopyReplacesAnOlderCopy) {
  TestFolder folder;
  folder.Write("a.srd", "new");
  std::filesystem::create_directory(folder.path() / "out");
  folder.Write("out/a.srd", "older copy, longer");
  DiskFileServices disk;
  ASSERT_TRUE(disk.CopyFile(folder.path() / "a.srd", folder.path() / "out" / "a.srd", true).ok());
  EXPECT_EQ(folder.Read("out/a.srd"), "new");
  EXPECT_FALSE(
      disk.CopyFile(folder.path() / "gone.srd", folder.path() / "out" / "g.srd", true).ok());
}

TEST(DiskFileServices, ReportLinesEndInCrLfAndRenameReplaces) {
  TestFolder folder;
  folder.Write("report.txt", "old");
  DiskFileServices disk;
  FileStatus status;
  auto report = disk.OpenReportFile(folder.path() / "tmp.txt", status);
  ASSERT_NE(report, nullptr) << status.error;
  ASSERT_TRUE(report->WriteReportLine("one").ok());
  ASSERT_TRUE(report->WriteReportLine("").ok());
  ASSERT_TRUE(report->CloseReportFile().ok());
  ASSERT_TRUE(disk.RenameFile(folder.path() / "tmp.txt", folder.path() / "report.txt").ok());
  EXPECT_EQ(folder.Read("report.txt"), "one\r\n\r\n");
  EXPECT_FALSE(folder.Exists("tmp.txt"));
  EXPECT_EQ(disk.OpenReportFile(folder.path() / "missing" / "r.txt", status), nullptr);
  EXPECT_FALSE(status.ok());
}

}  // namespace
}  // namespace colvane
