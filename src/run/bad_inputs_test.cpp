// Folders and files that no export tool would write, run for real on a
// temporary folder: each run ends with the outcome the rules give, lists only
// what it should, keeps the reports' layout and leaves every source as it was,
// and shows and writes the same with 1, 2 or 8 workers.
// The large cases are here for their outcome; their cost is measured by the
// benchmarks, so nothing here asserts a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <tuple>
#include <utility>

#include "platform/disk_file_services.h"
#include "present/viewed_run.h"
#include "reports/reports.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/folder_checksums.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"
#include "testing/run_record.h"
#include "testing/test_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace colvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr size_t kMillion = 1'000'000;
constexpr size_t kMegabyte = 1 << 20;

std::string Header(std::string_view window) {
  return "$PBExportHeader$" + std::string(window) + ".srd\r\n";
}

std::string Column(std::string_view name) {
  return "column=(type=long updatewhereclause=yes name=" + std::string(name) + " dbname=\"t." +
         std::string(name) + "\" )";
}

// Appends `piece` to the file `count` times, so that a large file never has to
// be built in memory first.
void AppendRepeated(const Path& path, std::string_view piece, size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  for (size_t i = 0; i < count; ++i)
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

// A CR or LF outside a CR LF pair would break a report into lines that are
// not the report's own.
void ExpectOnlyCrLfLineEnds(const std::string& text, const char* report) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << report << " at byte " << i;
      ++i;
    } else {
      ASSERT_NE(text[i], '\n') << report << " at byte " << i;
    }
  }
}

struct Listed {
  std::string file;
  std::string window;
  std::vector<std::string> columns;
};

struct BadInput {
  const char* name = "";
  void (*make)(const TestFolder& folder) = nullptr;
  std::int64_t seen = 0;  // files the run takes from the listing
  // The files in the reports, in order; nullopt where the outcome is only that
  // the run completes with its reports in shape.
  std::optional<std::vector<Listed>> listed = {};
  std::vector<std::string> copied = {};  // failed files copied into Error_files
};

std::ostream& operator<<(std::ostream& out, const BadInput& c) { return out << c.name; }

class BadInputs : public ::testing::TestWithParam<std::tuple<BadInput, int>> {};

TEST_P(BadInputs, RunEndsWithTheRulesOutcome) {
  const auto& [c, jobs] = GetParam();
  TestFolder folder;
  c.make(folder);
  const auto sums_before = NonReportChecksums(folder.path());

  DiskFileServices files;
  std::optional<RunRecord> sequential;
  if (jobs != 1) {
    // The same folder one file at a time first, to compare with.
    RecordingView one_by_one;
    const RunOutcome outcome = StartViewedRun({folder.path(), true, 1}, files, one_by_one).outcome;
    sequential = RecordRun(folder.path(), outcome, one_by_one);
  }
  RecordingView view;
  const RunOutcome outcome = StartViewedRun({folder.path(), true, jobs}, files, view).outcome;
  if (sequential) ExpectSameRun(*sequential, RecordRun(folder.path(), outcome, view));
  ASSERT_EQ(outcome, RunOutcome::Completed) << (view.errors.empty() ? "" : view.errors.front());
  EXPECT_EQ(view.listed, c.seen);
  ASSERT_FALSE(view.counts.empty());
  EXPECT_EQ(view.counts.back(), c.seen);
  EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
  EXPECT_EQ(view.infos.size(), 1u);

  const std::string ex_cols = ReadWholeTestFile(folder.path() / kExColsName);
  const std::string processed = ReadWholeTestFile(folder.path() / kFilesProcessedName);
  ExpectOnlyCrLfLineEnds(ex_cols, "ex_cols.txt");
  ExpectOnlyCrLfLineEnds(processed, "FilesProcessed.txt");
  if (c.listed) {
    std::string want_ex_cols;
    std::string want_processed;
    for (const Listed& file : *c.listed) {
      want_ex_cols += file.window + "\r\n\t";
      for (const std::string& column : file.columns) want_ex_cols += column + "\r\n\t";
      want_ex_cols += "\r\n";
      want_processed += file.file + "\t" + file.window + "\r\n";
    }
    EXPECT_EQ(ex_cols, want_ex_cols + "\r\n");
    want_processed +=
        "\r\nTotal Files processed: " + std::to_string(c.listed->size()) + "\r\nStart Time: ";
    EXPECT_EQ(processed.substr(0, want_processed.size()), want_processed);
  }

  EXPECT_EQ(NonReportChecksums(folder.path()), sums_before) << "a source file changed";
  if (c.copied.empty()) {
    EXPECT_FALSE(folder.Exists("Error_files"));
  } else {
    for (const std::string& name : c.copied) {
      EXPECT_EQ(Checksum(ReadWholeTestFile(folder.path() / "Error_files" / name)),
                sums_before.at(name))
          << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "Error_files"),
                            fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(c.copied.size()));
  }
}

std::vector<BadInput> Cases() {
  std::vector<BadInput> cases = {
      {.name = "RandomBytes",
       .make =
           [](const TestFolder& folder) {
             std::mt19937 random(20240601);
             std::string bytes(64 * 1024, '\0');
             for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
             folder.Write("random.srd", bytes);
           },
       .seen = 1,
       .listed = std::vector<Listed>{}},
      {.name = "EmptyFile",
       .make = [](const TestFolder& folder) { folder.Write("empty.srd", ""); },
       .seen = 1,
       .listed = std::vector<Listed>{}},
      {.name = "HeaderLineAlone",
       .make =
           [](const TestFolder& folder) {
             folder.Write("ended.srd", Header("d_ended"));
             folder.Write("open.srd", "$PBExportHeader$d_open.srd");
           },
       .seen = 2,
       .listed = std::vector<Listed>{}},
      {.name = "NulBytes",
       .make =
           [](const TestFolder& folder) {
             folder.Write("d_nul.srd", Header("d_nul") + "\0\0release 10;\0\r\ntable("s +
                                           Column("a\0b"s) + "\r\n " + Column("c") +
                                           "\r\n retrieve=\"x\" )\r\n");
           },
       .seen = 1,
       .listed = std::vector<Listed>{{"d_nul.srd", "d_nul", {"a\0b"s, "c"}}}},
      {.name = "Size200Megabytes",
       .make =
           [](const TestFolder& folder) {
             const Path path = folder.Write("big.srd", Header("d_big") + "release 10;\r\n");
             const std::string filler =
                 "text(band=header alignment=\"2\" text=\"Emp Name\" border=\"0\" x=\"9\" )\r\n";
             const size_t lines = 100 * kMegabyte / filler.size();
             AppendRepeated(path, filler, lines);
             AppendRepeated(path,
                            "table(" + Column("emp_id") + "\r\n " + Column("emp_name") +
                                "\r\n retrieve=\"SELECT emp_id, emp_name FROM emp\" )\r\n",
                            1);
             AppendRepeated(path, filler, lines);
           },
       .seen = 1,
       .listed = std::vector<Listed>{{"big.srd", "d_big", {"emp_id", "emp_name"}}}},
      {.name = "OneLineOf50MegabytesWithoutLineEnd",
       .make =
           [](const TestFolder& folder) {
             // A table block on one body line, and a file that is all header line.
             const Path body = folder.Write("body.srd", Header("d_body") + "table(" + Column("a"));
             AppendRepeated(body, " x=1", 50 * kMegabyte / 4);
             AppendRepeated(body, " )", 1);
             const Path header = folder.Write("header.srd", "$PBExportHeader$d_header");
             AppendRepeated(header, "table dbname ", 50 * kMegabyte / 13);
           },
       .seen = 2,
       .listed = std::vector<Listed>{{"body.srd", "d_body", {"a"}}}},
      {.name = "MillionOpeningParentheses",
       .make =
           [](const TestFolder& folder) {
             const std::string opened = "table" + std::string(kMillion, '(') + "dbname=x";
             folder.Write("open.srd", Header("d_open") + opened);
             folder.Write("closed.srd", Header("d_closed") + opened + std::string(kMillion, ')'));
           },
       .seen = 2,
       .listed = std::vector<Listed>{{"closed.srd", "d_closed", {}}},
       .copied = {"open.srd"}},
      {.name = "MillionQuotes",
       .make =
           [](const TestFolder& folder) {
             const std::string block = "table(" + Column("a") + " ";
             folder.Write("even.srd", Header("d_even") + block + std::string(kMillion, '"') + " )");
             // An odd count leaves the last quoted string open: the block never closes.
             folder.Write("odd.srd",
                          Header("d_odd") + block + std::string(kMillion + 1, '"') + " )");
           },
       .seen = 2,
       .listed = std::vector<Listed>{{"even.srd", "d_even", {"a"}}},
       .copied = {"odd.srd"}},
      {.name = "TenThousandNestedEntries",
       .make =
           [](const TestFolder& folder) {
             std::string text = Header("d_nest") + "table(";
             for (int i = 0; i < 10'000; ++i) {
               text += "column=(type=long name=c" + std::to_string(i) + " dbname=\"t.c\" ";
             }
             text += std::string(10'000, ')') + " )";
             folder.Write("nest.srd", text);
           },
       .seen = 1,
       // Only the outermost entry stands at the block's own level.
       .listed = std::vector<Listed>{{"nest.srd", "d_nest", {"c0"}}}},
      // A comment that mentions "dbname" ahead of "table" hides nothing.
      {.name = "CommentNamesDbnameBeforeTable",
       .make =
           [](const TestFolder& folder) {
             folder.Write("d_lookup.srd",
                          Header("d_lookup") +
                              "$PBExportComments$Lookup by dbname of the customer table\r\n"
                              "release 10;\r\ntable(" +
                              Column("cust_id") + "\r\n retrieve=\"SELECT cust_id FROM c\" )\r\n");
           },
       .seen = 1,
       .listed = std::vector<Listed>{{"d_lookup.srd", "d_lookup", {"cust_id"}}}},
      {.name = "FolderNamedLikeASource",
       .make =
           [](const TestFolder& folder) {
             fs::create_directory(folder.path() / "x.srd");
             folder.Write("x.srd/inner.srd", Header("d_inner") + "table(" + Column("i") + ")");
             folder.Write("y.srd", Header("d_y") + "table(" + Column("y") + ")");
           },
       .seen = 1,
       .listed = std::vector<Listed>{{"y.srd", "d_y", {"y"}}}},
      // A unit of UTF-16 that is no character is read as a replacement
      // character; the rest of the file is read as usual.
      {.name = "Utf16CutInACharacter",
       .make =
           [](const TestFolder& folder) {
             std::string little = "\xFF\xFE";
             for (char c : Header("d_le") + "table(" + Column("a") + ")") little += {c, '\0'};
             folder.Write("le.srd", little + "x");
             std::string big = "\xFE\xFF";
             for (char c : Header("d_be") + "table(" + Column("b") + ")") big += {'\0', c};
             // The cut takes half of the block's closing ")": the block never closes.
             folder.Write("be.srd", big.substr(0, big.size() - 1));
           },
       .seen = 2,
       .listed = std::vector<Listed>{{"le.srd", "d_le", {"a"}}},
       .copied = {"be.srd"}},
      {.name = "Utf16LoneSurrogates",
       .make =
           [](const TestFolder& folder) {
             std::string little = "\xFF\xFE";
             for (char c : Header("d_ls") + "table(" + Column("a")) little += {c, '\0'};
             little +=
                 "\x00\xD8 \x00\x00\xDC \x00)\x00"s;  // a high and a low surrogate, each alone
             folder.Write("ls.srd", little);
             folder.Write("only.srd", "\xFF\xFE\x00\xDC"s);
           },
       .seen = 2,
       .listed = std::vector<Listed>{{"ls.srd", "d_ls", {"a"}}}},
  };
#ifndef _WIN32
  cases.push_back({.name = "DanglingLinkAndFifo",
                   .make =
                       [](const TestFolder& folder) {
                         fs::create_symlink(folder.path() / "gone.srd",
                                            folder.path() / "dangling.srd");
                         // Opening a FIFO for reading blocks until a writer comes: the run must
                         // not.
                         ASSERT_EQ(::mkfifo((folder.path() / "pipe.srd").c_str(), 0600), 0);
                         folder.Write("z.srd", Header("d_z") + "table(" + Column("z") + ")");
                       },
                   .seen = 1,
                   .listed = std::vector<Listed>{{"z.srd", "d_z", {"z"}}}});
  cases.push_back(
      {.name = "NonAsciiFileNames",
       .make =
           [](const TestFolder& folder) {
             // UTF-8, and a Latin-1 byte that is no UTF-8 at all: names stay bytes.
             folder.Write("d_\xC3\xA9t\xC3\xA9.srd",
                          Header("d_\xC3\xA9t\xC3\xA9") + "table(" + Column("e") + ")");
             folder.Write("d_\xE9.srd", Header("d_\xE9") + "table(" + Column("f") + ")");
           },
       .seen = 2,
       .listed = std::vector<Listed>{{"d_\xC3\xA9t\xC3\xA9.srd", "d_\xC3\xA9t\xC3\xA9", {"e"}},
                                     {"d_\xE9.srd", "d_\xE9", {"f"}}}});
  // A TAB in the header's name, LF and TAB in file names: every report line
  // keeps its fields, and no lone LF enters a report.
  cases.push_back({.name = "ControlCharactersInNames",
                   .make =
                       [](const TestFolder& folder) {
                         folder.Write("b\n.srd", "$PBExportHeader$d_x\tinjected.srd\r\ntable(" +
                                                     Column("a") + ")");
                         folder.Write("c\t\r.srd", Header("d_c") + "table(" + Column("c") + ")");
                       },
                   .seen = 2,
                   .listed = std::vector<Listed>{{"b?.srd", "d_x?injected", {"a"}},
                                                 {"c??.srd", "d_c", {"c"}}}});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputs,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(1, 2, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<BadInput, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_Jobs" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(BadInputsAtScale, HundredThousandFilesInOneFolder) {
  constexpr int kFiles = 100'000;
  TestFolder folder;
  std::string want_processed;
  for (int i = 0; i < kFiles; ++i) {
    std::string number = std::to_string(i);
    std::string file = "f" + std::string(6 - number.size(), '0') + number + ".srd";
    folder.Write(file, Header("d_" + number) + "table(" + Column("a") + ")\r\n");
    want_processed += file + "\td_" + number + "\r\n";
  }
  DiskFileServices files;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), true}, files, view).outcome, RunOutcome::Completed);
  EXPECT_EQ(view.listed, kFiles);
  EXPECT_EQ(view.counts.back(), kFiles);
  want_processed += "\r\nTotal Files processed: 100000\r\n";
  const std::string processed = ReadWholeTestFile(folder.path() / kFilesProcessedName);
  EXPECT_EQ(processed.substr(0, want_processed.size()), want_processed);
  EXPECT_TRUE(
      ReadWholeTestFile(folder.path() / kExColsName).ends_with("d_99999\r\n\ta\r\n\t\r\n\r\n"));
}

#ifndef _WIN32
// A user's Error_files may be a link to a folder kept elsewhere: copies go there.
TEST(Links, ErrorFilesLinkToAFolderElsewhereIsFollowed) {
  TestFolder folder;
  TestFolder elsewhere;
  fs::create_directory_symlink(elsewhere.path(), folder.path() / "Error_files");
  const std::string failed = Header("d_open") + "table(" + Column("a");
  folder.Write("open.srd", failed);
  folder.Write("ok.srd", Header("d_ok") + "table(" + Column("b") + ")");

  DiskFileServices files;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), true}, files, view).outcome, RunOutcome::Completed);
  EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
  EXPECT_EQ(elsewhere.Read("open.srd"), failed);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.path() / "Error_files")));
  EXPECT_EQ(folder.Read("open.srd"), failed);
}

// A report that is a link is replaced by the new report; what it pointed to
// belongs to someone else and stays as it was.
TEST(Links, ReportNamedLinkIsReplacedNotWrittenThrough) {
  TestFolder folder;
  TestFolder elsewhere;
  elsewhere.Write("cols.txt", "not a report\r\n");
  elsewhere.Write("processed.txt", "not a report either\r\n");
  fs::create_symlink(elsewhere.path() / "cols.txt", folder.path() / kExColsName);
  fs::create_symlink(elsewhere.path() / "processed.txt", folder.path() / kFilesProcessedName);
  folder.Write("ok.srd", Header("d_ok") + "table(" + Column("b") + ")");

  DiskFileServices files;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), true}, files, view).outcome, RunOutcome::Completed);
  for (std::string_view report : {kExColsName, kFilesProcessedName}) {
    EXPECT_EQ(fs::symlink_status(folder.path() / report).type(), fs::file_type::regular) << report;
  }
  EXPECT_EQ(folder.Read(kExColsName), "d_ok\r\n\tb\r\n\t\r\n\r\n");
  EXPECT_TRUE(folder.Read(kFilesProcessedName).starts_with("ok.srd\td_ok\r\n"));
  EXPECT_EQ(elsewhere.Read("cols.txt"), "not a report\r\n");
  EXPECT_EQ(elsewhere.Read("processed.txt"), "not a report either\r\n");
}

// A link standing in Error_files under a failed file's name is replaced by
// the copy; the file it points to, outside the folder, is never written.
TEST(Links, ACopyReplacesALinkInErrorFilesAndWritesNothingOutside) {
  TestFolder folder;
  TestFolder elsewhere;
  elsewhere.Write("victim.txt", "not Colvane's");
  fs::create_directory(folder.path() / "Error_files");
  fs::create_symlink(elsewhere.path() / "victim.txt", folder.path() / "Error_files" / "bad.srd");
  const std::string failed = Header("d_bad") + "table(" + Column("a");
  folder.Write("bad.srd", failed);

  DiskFileServices files;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), true}, files, view).outcome, RunOutcome::Completed);
  EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
  EXPECT_EQ(elsewhere.Read("victim.txt"), "not Colvane's");
  EXPECT_EQ(fs::symlink_status(folder.path() / "Error_files" / "bad.srd").type(),
            fs::file_type::regular);
  EXPECT_EQ(folder.Read("Error_files/bad.srd"), failed);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "Error_files"),
                          fs::directory_iterator()),
            1);
}

// Every folder a run makes or enters below its folder to copy into is opened
// without following a link: a link at any level below Error_files (a
// subfolder's, a library's, one deeper) is warned about and left alone, and
// nothing reaches the folder it points to.
TEST(Links, ALinkAtAnyFolderLevelBelowErrorFilesIsNeverWrittenThrough) {
  const std::string failed = Header("d_bad") + "table(" + Column("a");
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry("d_bad.srd", "", "release 9;\r\ntable(" + Column("a"));
  const std::string library = builder.Build().bytes;
  struct Case {
    std::string name;
    Path source;  // the failed source, in the run folder
    Path linked;  // the folder below Error_files that is a link
  };
  const Case cases[] = {
      {"Subfolder", Path("sub") / "bad.srd", "sub"},
      {"SubfolderOfASubfolder", Path("sub") / "deeper" / "bad.srd", Path("sub") / "deeper"},
      {"Library", "app.pbl", "app.pbl"},
      {"FolderAboveALibrary", Path("sub") / "app.pbl", "sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    TestFolder elsewhere;
    fs::create_directories(folder.path() / c.source.parent_path());
    folder.Write(c.source.string(), c.source.extension() == ".pbl" ? library : failed);
    fs::create_directories(folder.path() / "Error_files" / c.linked.parent_path());
    fs::create_directory_symlink(elsewhere.path(), folder.path() / "Error_files" / c.linked);

    DiskFileServices files;
    RecordingView view;
    RunOptions options{folder.path(), true};
    options.subfolders = true;
    options.libraries = true;
    const RunResult result = StartViewedRun(options, files, view);
    ASSERT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_EQ(result.totals.failed, 1);
    EXPECT_EQ(result.totals.not_copied, 1);
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_NE(view.warnings[0].find(": the folder " +
                                    (folder.path() / "Error_files" / c.linked).string() +
                                    " is a link; nothing is written through it"),
              std::string::npos)
        << view.warnings[0];
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.path() / "Error_files" / c.linked)));
  }
}

// The folder renamed away mid-run and a link to another folder put under its
// name: the run writes through the folder it opened at its start, so the
// reports, the lock and the copies land in the renamed folder and the link's
// target gets nothing, whether the swap comes before a source is read (and
// copied) or just before the reports are renamed into place.
TEST(Links, TheFolderSwappedForALinkMidRunSendsNothingToTheLinksTarget) {
  const std::string good = Header("d_ok") + "table(" + Column("b") + ")";
  const std::string failed = Header("d_bad") + "table(" + Column("a");
  for (const bool at_rename : {false, true}) {
    SCOPED_TRACE(at_rename ? "before the first rename" : "before the first read");
    TestFolder parent;
    const Path folder = parent.path() / "run";
    const Path moved = parent.path() / "moved";
    const Path target = parent.path() / "target";
    for (const Path& made : {folder, target}) {
      fs::create_directory(made);
      // The same sources in both: whichever a read meets, the run goes on alike.
      std::ofstream(made / "a.srd", std::ios::binary) << good;
      std::ofstream(made / "b.srd", std::ios::binary) << failed;
    }
    std::ofstream(folder / kExColsName, std::ios::binary) << "earlier";
    bool swapped = false;
    auto swap = [&] {
      if (std::exchange(swapped, true)) return;
      fs::rename(folder, moved);
      fs::create_directory_symlink(target, folder);
    };
    DiskFileServices disk;
    FaultyFileServices files(disk);
    if (at_rename) {
      files.before_rename = [&](const Path&, const Path&) { swap(); };
    } else {
      files.before_read = [&](const Path&) { swap(); };
    }
    RecordingView view;
    const RunResult result = StartViewedRun({folder, true, 1}, files, view);
    ASSERT_TRUE(swapped);
    ASSERT_EQ(result.outcome, RunOutcome::Completed) << testing::PrintToString(view.errors);
    EXPECT_EQ(result.totals.copied, 1);
    EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
    std::vector<std::string> in_target;
    for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
      in_target.push_back(entry.path().filename().string());
    }
    std::sort(in_target.begin(), in_target.end());
    EXPECT_EQ(in_target, (std::vector<std::string>{"a.srd", "b.srd"}));
    EXPECT_EQ(ReadWholeTestFile(moved / kExColsName), "d_ok\r\n\tb\r\n\t\r\n\r\n");
    EXPECT_TRUE(ReadWholeTestFile(moved / kFilesProcessedName).starts_with("a.srd\td_ok\r\n"));
    EXPECT_EQ(ReadWholeTestFile(moved / "Error_files" / "b.srd"), failed);
  }
}

// A sparse file can claim any size without taking the disk: one of 64 GiB is
// named with its size and skipped, and the run goes on with the next file.
TEST(HugeFiles, AFileLargerThanTheLimitIsNamedAndSkipped) {
  TestFolder folder;
  const Path huge = folder.Write("huge.srd", Header("d_huge"));
  fs::resize_file(huge, std::uint64_t{64} << 30);
  folder.Write("ok.srd", Header("d_ok") + "table(" + Column("b") + ")");

  DiskFileServices files;
  RecordingView view;
  const RunResult result = StartViewedRun({folder.path(), true}, files, view);
  ASSERT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(view.warnings, std::vector<std::string>{"Could not read " + huge.string() +
                                                    ": it is 68719476736 bytes, larger than the "
                                                    "1073741824 bytes a source may have"});
  EXPECT_EQ(result.totals.seen, 2);
  EXPECT_EQ(result.totals.unreadable, 1);
  EXPECT_EQ(folder.Read(kExColsName), "d_ok\r\n\tb\r\n\t\r\n\r\n");
}

// A folder whose path is longer than the system takes is named with the
// system's reason, not said to be missing.
TEST(LongPaths, AFolderPathTooLongForTheSystemGivesTheSystemsReason) {
  TestFolder folder;
  const std::string part(250, 'd');
  // Made one level at a time from the level above: the whole path is more
  // than the system takes (20 x 251 characters).
  Path deep = folder.path();
  int above = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < 20 && above >= 0; ++level) {
    ASSERT_EQ(::mkdirat(above, part.c_str(), 0755), 0);
    const int below = ::openat(above, part.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(above);
    above = below;
    deep /= part;
  }
  ASSERT_GE(above, 0);
  ::close(above);
  DiskFileServices files;
  RecordingView view;
  EXPECT_EQ(StartViewedRun({deep, true}, files, view).outcome, RunOutcome::Refused);
  EXPECT_EQ(view.errors, std::vector<std::string>{"Could not open the folder " + deep.string() +
                                                  ": File name too long"});
  // remove_all cannot take paths this long; rm walks the tree one level at a time.
  EXPECT_EQ(std::system(("rm -rf '" + (folder.path() / part).string() + "'").c_str()), 0);
}

// A FIFO put in a listed file's place after the listing is not read: opening
// it for reading would wait for a writer that never comes.
TEST(ChangedAfterListing, FifoInPlaceOfAListedFileIsNotRead) {
  TestFolder folder;
  folder.Write("a.srd", Header("d_a") + "table(" + Column("a") + ")");
  folder.Write("b.srd", Header("d_b") + "table(" + Column("b") + ")");
  DiskFileServices disk;
  FaultyFileServices files(disk);
  files.before_read = [](const Path& path) {
    if (path.filename() != "a.srd") return;
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  };
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), true}, files, view).outcome, RunOutcome::Completed);
  EXPECT_EQ(view.warnings,
            std::vector<std::string>{"Could not read " + (folder.path() / "a.srd").string() +
                                     ": not a regular file"});
  EXPECT_EQ(folder.Read(kExColsName), "d_b\r\n\tb\r\n\t\r\n\r\n");
}
#endif

}  // namespace
}  // namespace colvane
