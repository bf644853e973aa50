// Tests of SourceToOpen: an export where it lies, a library's DataWindow
// exported into the temporary folder, and the rows that name nothing.
#include "present/source_to_open.h"

#include <gtest/gtest.h>

#include "testing/memory_file_services.h"
#include "testing/pbl_test_library.h"

namespace colvane {
namespace {

TEST(SourceToOpen, FilesWhereTheyAreAndLibraryEntriesAsExports) {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry("d_a.srd", "", "release 9;\r\n");
  MemoryFileServices files;
  files.AddFolder("/in");
  files.AddFolder("/tmp/open");
  files.AddFile("/in/d_x.srd", "x");
  files.AddFile("/in/sub/app.pbl", builder.Build().bytes);

  Path open;
  ASSERT_TRUE(SourceToOpen(files, " /in ", "d_x.srd", "/tmp/open", open).ok());
  EXPECT_EQ(open, Path("/in/d_x.srd"));

  ASSERT_TRUE(SourceToOpen(files, "/in", "sub/app.pbl/d_a.srd", "/tmp/open", open).ok());
  EXPECT_EQ(open, Path("/tmp/open/d_a.srd"));
  EXPECT_EQ(files.Read("/tmp/open/d_a.srd"), "$PBExportHeader$d_a.srd\r\nrelease 9;\r\n");

  // The grid's fields are UTF-8 on every system, as ex_cols.csv is.
  TestLibraryBuilder unicode(PblFormat::kUnicode);
  unicode.AddStoredEntry(
      unicode.Stored("d_caf") + std::string("\xE9\0", 2) + unicode.Stored(".srd"), "",
      unicode.Stored("release 9;\r\n"));
  files.AddFile(Path(u8"/in/caf\u00e9.pbl"), unicode.Build().bytes);
  ASSERT_TRUE(
      SourceToOpen(files, "/in", "caf\xC3\xA9.pbl/d_caf\xC3\xA9.srd", "/tmp/open", open).ok());
  EXPECT_EQ(open, Path(u8"/tmp/open/d_caf\u00e9.srd"));
  EXPECT_NE(files.Read(open).find("release 9;"), std::string::npos);

  for (const char* file : {"d_gone.srd", "sub/app.pbl/d_none.srd", "d_x.srd/d_a.srd"}) {
    open.clear();
    const FileStatus status = SourceToOpen(files, "/in", file, "/tmp/open", open);
    EXPECT_FALSE(status.ok()) << file;
    EXPECT_TRUE(open.empty()) << file;
  }
}

}  // namespace
}  // namespace colvane
