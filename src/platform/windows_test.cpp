// What a run does differently on Windows: paths joined with "\", the listing
// on file attributes, long paths, names and times in the ANSI code page,
// messages whole in the system's words, and replacing and copying files on
// Windows sharing rules. Built for Windows only.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h makes CopyFile a macro for CopyFileA; the file services' member is meant here.
#undef CopyFile

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk_file_services.h"
#include "platform/local_time.h"
#include "platform/path_text.h"
#include "platform/windows_paths.h"
#include "present/viewed_run.h"
#include "reports/report_writer.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"
#include "testing/recording_view.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

constexpr std::string_view kTableSource =
    "release 10;\r\n"
    "datawindow(units=0 color=1073741824 processing=1 )\r\n"
    "table(column=(type=long name=dept_id dbname=\"department.dept_id\" )\r\n"
    " retrieve=\"SELECT dept_id FROM department\" )\r\n";

// A table source whose block cannot be cut out: no "(" after the word table.
constexpr std::string_view kFailedSource =
    "$PBExportHeader$d_failed.srd\r\nrelease 10;\r\ntable column=(name=a dbname=\"t.a\" )\r\n";

// An open handle on a file, as another program or an earlier step may hold one.
class OpenHandle {
 public:
  OpenHandle(const Path& path, DWORD access, DWORD share)
      : handle_(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~OpenHandle() {
    if (ok()) CloseHandle(handle_);
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

std::vector<Path> ReadWholeFilePaths(const FaultyFileServices& files) {
  std::vector<Path> paths;
  for (const auto& [op, path] : files.calls) {
    if (op == FileOp::ReadWholeFile) paths.push_back(path);
  }
  return paths;
}

TEST(WindowsPaths, FolderNameAndFileAreJoinedWithOneBackslash) {
  TestFolder folder;
  folder.Write("d_failed.srd", kFailedSource);
  const std::wstring base = folder.path().native();
  // The folder text as the user gives it: without, or with a final separator.
  for (const std::string& text : {folder.text(), folder.text() + "\\"}) {
    SCOPED_TRACE(text);
    DiskFileServices disk;
    FaultyFileServices files(disk);
    RecordingView view;
    ASSERT_EQ(StartViewedRun({PathFromText(text), true}, files, view).outcome,
              RunOutcome::Completed);
    EXPECT_EQ(ReadWholeFilePaths(files), std::vector<Path>{base + L"\\d_failed.srd"});
    EXPECT_EQ(folder.Read("Error_files\\d_failed.srd"), kFailedSource);
    EXPECT_TRUE(folder.Exists("ex_cols.txt"));
    EXPECT_TRUE(folder.Exists("FilesProcessed.txt"));
  }
}

TEST(WindowsListing, LeavesOutHiddenAndSystemFilesAndFolders) {
  TestFolder folder;
  for (const char* name : {"b.srd", "A.SRD", ".dot.srd", "hidden.srd", "system.srd", "x.srd.txt"}) {
    folder.Write(name, "x");
  }
  std::filesystem::create_directory(folder.path() / "folder.srd");
  ASSERT_TRUE(SetFileAttributesW((folder.path() / "hidden.srd").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((folder.path() / "system.srd").c_str(), FILE_ATTRIBUTE_SYSTEM));

  DiskFileServices disk;
  Listing listing = disk.ListMatchingNames(folder.path(), ".srd");
  ASSERT_TRUE(listing.status.ok()) << listing.status.error;
  // A leading dot hides nothing on Windows; only the attributes do.
  EXPECT_EQ(listing.names, (std::vector<Path>{".dot.srd", "A.SRD", "b.srd"}));

  // One read of the folder finds the same files, its folders but the hidden
  // ones, and the temporaries a run leaves, hidden or not.
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_directory(folder.path() / "hidden_folder");
  ASSERT_TRUE(SetFileAttributesW((folder.path() / "hidden_folder").c_str(), FILE_ATTRIBUTE_HIDDEN));
  const Path temporary = ".ex_cols.txt.4242.0123456789abcdef.colvane-tmp";
  folder.Write(temporary, "x");
  ASSERT_TRUE(SetFileAttributesW((folder.path() / temporary).c_str(), FILE_ATTRIBUTE_HIDDEN));
  const Listing once = disk.ListFolder(folder.path(), {{".srd", ".txt"}, true, true});
  ASSERT_TRUE(once.status.ok()) << once.status.error;
  EXPECT_EQ(once.names, (std::vector<Path>{".dot.srd", "A.SRD", "b.srd", "x.srd.txt"}));
  EXPECT_EQ(once.subfolders, (std::vector<Path>{"folder.srd", "sub"}));
  EXPECT_TRUE(once.temporaries_listed);
  EXPECT_EQ(once.temporaries, std::vector<Path>{temporary});
}

// The expected bytes are those of code page 1252 (Western European), the ANSI
// code page of an English or Western European Windows and of Wine's default.
class WindowsAnsiText : public testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP() << ", not 1252";
  }
};

TEST_F(WindowsAnsiText, NamesHeldByTheCodePageKeepTheirLettersOthersBecomeQuestionMarks) {
  struct Case {
    std::wstring wide;
    std::string ansi;
  } cases[] = {
      {L"caf\u00e9.srd", "caf\xe9.srd"},
      // No look-alike letters: A with macron and Omega are not "A" and "O".
      {L"\u0100\u03a9.srd", "??.srd"},
      {L"\u0d05\u10d0.srd", "??.srd"},            // Malayalam, Georgian
      {L"a\xd800.srd", "a?.srd"},                 // half a UTF-16 pair, which NTFS allows
      {L"\U0001F600_\U00020BB7.srd", "?_?.srd"},  // beyond the first 65,536: one "?" each
      {L"\u20ac \u0153", "\x80 \x9c"},  // euro sign and oe, where 1252 differs from Latin-1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameText(Path(c.wide)), c.ansi);
  }
  EXPECT_EQ(PathFromText(std::string("C:\\Donn") + '\xe9' + "es").native(), L"C:\\Donn\u00e9es");
}

TEST_F(WindowsAnsiText, ReportsWriteWideNamesInTheCodePage) {
  TestFolder parent;
  const Path folder = L"Donn\u00e9es";
  std::filesystem::create_directory(parent.path() / folder);
  parent.Write(folder / L"d_caf\u00e9_\u03a9.srd",
               "$PBExportHeader$d_caf\xe9_?.srd\r\n" + std::string(kTableSource));

  DiskFileServices disk;
  RecordingView view;
  // The folder text in the code page, as the window and the command line pass it.
  const std::string folder_text = parent.text() + "\\Donn" + '\xe9' + "es";
  ASSERT_EQ(StartViewedRun({PathFromText(folder_text), false}, disk, view).outcome,
            RunOutcome::Completed);
  EXPECT_EQ(parent.Read(folder / "FilesProcessed.txt")
                .rfind("d_caf\xe9_?.srd\td_caf\xe9_?\r\n\r\nTotal Files processed: 1\r\n", 0),
            0u);
  EXPECT_EQ(parent.Read(folder / "ex_cols.txt").rfind("d_caf\xe9_?\r\n\tdept_id\r\n", 0), 0u);
}

TEST_F(WindowsAnsiText, ReportsFromUtf8ExportsAreInTheCodePageToo) {
  TestFolder folder;
  // As the IDE writes a UTF-8 export: the byte-order mark, then the text.
  folder.Write(L"d_caf\u00e9.srd",
               "\xEF\xBB\xBF$PBExportHeader$d_caf\xC3\xA9_\xF0\x9F\x98\x80.srd\r\n"
               "release 10;\r\n"
               "table(column=(type=long name=\xCE\xA9_id dbname=\"t.id\" )\r\n"
               " column=(type=long name=caf\xC3\xA9 dbname=\"t.c\" ))\r\n");
  DiskFileServices disk;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), false}, disk, view).outcome, RunOutcome::Completed);
  // One encoding in each line; a character the code page lacks is one "?".
  EXPECT_EQ(folder.Read("FilesProcessed.txt").rfind("d_caf\xe9.srd\td_caf\xe9_?\r\n\r\n", 0), 0u)
      << folder.Read("FilesProcessed.txt");
  EXPECT_EQ(folder.Read("ex_cols.txt"), "d_caf\xe9_?\r\n\t?_id\r\n\tcaf\xe9\r\n\t\r\n\r\n");
}

// Messages carry every name whole (UTF-8), with "\" between the parts of a
// path however the folder was typed, and the system's own reasons.
TEST(WindowsMessages, NamePathsWholeWithBackslashesAndTheSystemsReasons) {
  TestFolder parent;
  const Path folder = L"\u03a9\u65e5 Donn\u00e9es";
  std::filesystem::create_directory(parent.path() / folder);
  parent.Write(folder / L"d_\u03a9_locked.srd", kFailedSource);
  parent.Write(folder / "d_failed.srd", kFailedSource);
  // Error_files is taken by a file, so the copy of d_failed.srd fails too.
  parent.Write(folder / "Error_files", "");
  // Another program holds the file without letting anyone else read it.
  OpenHandle locked(parent.path() / folder / L"d_\u03a9_locked.srd", GENERIC_READ, 0);
  ASSERT_TRUE(locked.ok());

  std::wstring typed = (parent.path() / folder).native();
  std::replace(typed.begin(), typed.end(), L'\\', L'/');
  DiskFileServices disk;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({Path(typed), true}, disk, view).outcome, RunOutcome::Completed);
  const std::string shown = parent.text() +
                            "\\\xCE\xA9\xE6\x97\xA5 Donn\xC3\xA9"
                            "es";
  EXPECT_EQ(view.warnings,
            (std::vector<std::string>{"Could not copy " + shown + "\\d_failed.srd into " + shown +
                                          "\\Error_files: the folder could not be made (" +
                                          WindowsErrorText(ERROR_ALREADY_EXISTS) + ")",
                                      "Could not read " + shown + "\\d_\xCE\xA9_locked.srd: " +
                                          WindowsErrorText(ERROR_SHARING_VIOLATION)}));
  EXPECT_EQ(WindowsErrorText(ERROR_SHARING_VIOLATION).find("busy"), std::string::npos);
}

// A path of more than 260 characters is read, listed and written like any other.
TEST(WindowsPaths, AFolderBeyondTheClassicLimitIsRunWhole) {
  TestFolder parent;
  Path folder = parent.path();
  while (folder.native().size() < 290) {
    folder /= L"a folder with a long name";
    ASSERT_TRUE(CreateDirectoryW(SystemPath(folder).c_str(), nullptr));
  }
  auto write = [](const Path& path, std::string_view bytes) {
    HANDLE file =
        CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  };
  write(folder / "d_dept.srd",
        std::string("$PBExportHeader$d_dept.srd\r\n") + std::string(kTableSource));
  write(folder / "d_failed.srd", kFailedSource);

  DiskFileServices disk;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder, true}, disk, view).outcome, RunOutcome::Completed)
      << (view.errors.empty() ? "" : view.errors[0]);
  EXPECT_TRUE(view.warnings.empty()) << view.warnings[0];
  std::string text;
  ASSERT_TRUE(disk.ReadWholeFile(folder / "FilesProcessed.txt", text, 1 << 20).ok());
  EXPECT_EQ(text.rfind("d_dept.srd\td_dept\r\n\r\nTotal Files processed: 1\r\n", 0), 0u) << text;
  ASSERT_TRUE(disk.ReadWholeFile(folder / "Error_files" / "d_failed.srd", text, 1 << 20).ok());
  EXPECT_EQ(text, kFailedSource);
  // What the run left, removed in the long form too, deepest first.
  for (const char* name : {"Error_files\\d_failed.srd", "d_dept.srd", "d_failed.srd", "ex_cols.txt",
                           "FilesProcessed.txt"}) {
    DeleteFileW(SystemPath(folder / name).c_str());
  }
  RemoveDirectoryW(SystemPath(folder / "Error_files").c_str());
  for (Path at = folder; at != parent.path(); at = at.parent_path()) {
    RemoveDirectoryW(SystemPath(at).c_str());
  }
}

// Source control checkouts leave their files read-only; a copy is the run's
// own file and must not refuse the next run's copy.
TEST(WindowsCopies, ReadOnlySourcesGiveCopiesThatLaterRunsReplace) {
  TestFolder folder;
  folder.Write("d_failed.srd", kFailedSource);
  folder.Write("d_older.srd", kFailedSource);
  std::filesystem::create_directory(folder.path() / "Error_files");
  folder.Write("Error_files\\d_older.srd", "a read-only copy of an earlier version");
  for (const char* name : {"d_failed.srd", "d_older.srd", "Error_files\\d_older.srd"}) {
    ASSERT_TRUE(SetFileAttributesW((folder.path() / name).c_str(), FILE_ATTRIBUTE_READONLY));
  }
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    DiskFileServices disk;
    RecordingView view;
    ASSERT_EQ(StartViewedRun({folder.path(), true}, disk, view).outcome, RunOutcome::Completed);
    EXPECT_TRUE(view.warnings.empty()) << view.warnings[0];
    for (const char* copy : {"Error_files\\d_failed.srd", "Error_files\\d_older.srd"}) {
      EXPECT_EQ(folder.Read(copy), kFailedSource);
      EXPECT_EQ(GetFileAttributesW((folder.path() / copy).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    }
  }
  EXPECT_NE(GetFileAttributesW((folder.path() / "d_failed.srd").c_str()) & FILE_ATTRIBUTE_READONLY,
            0u)
      << "the source keeps its attribute";
  for (const char* name : {"d_failed.srd", "d_older.srd"}) {
    SetFileAttributesW((folder.path() / name).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A report someone made read-only is replaced and stays read-only, as on
// POSIX, and the earlier one kept under a second name meanwhile goes away.
TEST(WindowsReports, AReadOnlyReportStaysReadOnlyWhenReplaced) {
  TestFolder folder;
  folder.Write("d_dept.srd", kTableSource);
  for (const char* report : {"ex_cols.txt", "FilesProcessed.txt"}) {
    folder.Write(report, "earlier");
    ASSERT_TRUE(SetFileAttributesW((folder.path() / report).c_str(), FILE_ATTRIBUTE_READONLY));
  }
  DiskFileServices disk;
  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), true}, disk, view).outcome, RunOutcome::Completed)
      << (view.errors.empty() ? "" : view.errors[0]);
  for (const char* report : {"ex_cols.txt", "FilesProcessed.txt"}) {
    EXPECT_NE(folder.Read(report), "earlier") << report;
    EXPECT_NE(GetFileAttributesW((folder.path() / report).c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << report;
    SetFileAttributesW((folder.path() / report).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().filename() != kFolderLockName) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FilesProcessed.txt", "d_dept.srd", "ex_cols.txt"}));
}

// The Unix path of a Windows one, where the program runs under Wine; empty elsewhere.
std::string UnixPath(const Path& path) {
  using Convert = char* (*)(const wchar_t*);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* unix_path = convert(path.c_str());
  if (unix_path == nullptr) return {};
  std::string text = unix_path;
  HeapFree(GetProcessHeap(), 0, unix_path);
  return text;
}

// Under Wine the folder is a Linux one, where d_bad.srd and D_BAD.srd are two
// files; Error_files takes them for one, as a share served from Linux does.
TEST(WindowsCopies, ACaseSensitiveFolderKeepsTheFirstOfTwoCopiesThatCollide) {
  TestFolder folder;
  const std::string unix_folder = UnixPath(folder.path());
  if (unix_folder.empty()) GTEST_SKIP() << "needs Wine, to make two names that differ in case";
  folder.Write("d_bad.srd", std::string(kFailedSource) + "lower");
  folder.Write("upper.txt", std::string(kFailedSource) + "upper");
  // Windows would open d_bad.srd for this name; Linux makes a second file.
  // (No quotes: start would take the first quoted text for a window title.)
  ASSERT_EQ(unix_folder.find(' '), std::string::npos);
  const std::string copy =
      "start /wait /unix /bin/cp " + unix_folder + "/upper.txt " + unix_folder + "/D_BAD.srd";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  DiskFileServices disk;
  ASSERT_EQ(disk.ListMatchingNames(folder.path(), ".srd").names,
            (std::vector<Path>{"D_BAD.srd", "d_bad.srd"}));

  RecordingView view;
  ASSERT_EQ(StartViewedRun({folder.path(), true}, disk, view).outcome, RunOutcome::Completed);
  ASSERT_EQ(view.warnings.size(), 1u);
  EXPECT_EQ(view.warnings[0].rfind("Could not copy " + MessageText(folder.path() / "d_bad.srd"), 0),
            0u)
      << view.warnings[0];
  EXPECT_EQ(disk.ListMatchingNames(folder.path() / "Error_files", ".srd").names,
            std::vector<Path>{"D_BAD.srd"});
  EXPECT_EQ(folder.Read("Error_files\\D_BAD.srd"), std::string(kFailedSource) + "upper");
}

// A folder from a case-sensitive disk can hold names that Error_files takes
// for one: the first copy stays, and the user is told about the other.
TEST(WindowsCopies, NamesThatDifferOnlyInCaseKeepTheFirstCopy) {
  MemoryFileServices files;
  files.AddFolder("/f");
  files.AddFile("/f/d_bad.srd", std::string(kFailedSource) + "lower");
  files.AddFile("/f/D_BAD.srd", std::string(kFailedSource) + "upper");
  files.AddFile(L"/f/d_\u00e9.srd", std::string(kFailedSource) + "e acute");
  files.AddFile(L"/f/D_\u00c9.srd", std::string(kFailedSource) + "E acute");
  RecordingView view;
  RunResult result = StartViewedRun({Path("/f"), true}, files, view);
  ASSERT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.totals.failed, 4);
  EXPECT_EQ(result.totals.copied, 2);
  // Capitals sort first.
  EXPECT_EQ(
      view.warnings,
      (std::vector<std::string>{
          "Could not copy \\f\\d_bad.srd into \\f\\Error_files: its name differs only in "
          "letter case from D_BAD.srd, copied earlier in this run; that copy is kept",
          "Could not copy \\f\\d_\xC3\xA9.srd into \\f\\Error_files: its name differs only in "
          "letter case from D_\xC3\x89.srd, copied earlier in this run; that copy is kept"}));
  EXPECT_EQ(files.Read("/f/Error_files/D_BAD.srd"), std::string(kFailedSource) + "upper");
  EXPECT_FALSE(files.IsFile("/f/Error_files/d_bad.srd"));
}

std::string LocalTimeTextOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME local{};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  local.wSecond = second;
  SYSTEMTIME utc{};
  FILETIME file_time{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !SystemTimeToFileTime(&utc, &file_time)) {
    ADD_FAILURE() << "no such local time";
    return {};
  }
  const long long ticks =
      (static_cast<long long>(file_time.dwHighDateTime) << 32 | file_time.dwLowDateTime) -
      116444736000000000LL;
  return LocalTimeText(WallTime(std::chrono::duration_cast<WallTime::duration>(
      std::chrono::duration<long long, std::ratio<1, 10000000>>(ticks))));
}

// Sets one of the user's Regional settings for the life of the object.
class UserLocaleSetting {
 public:
  UserLocaleSetting(LCTYPE type, const wchar_t* value) : type_(type) {
    wchar_t old[80];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, old, 80) > 0) old_ = old;
    set_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, type, value) != 0;
  }
  ~UserLocaleSetting() {
    if (set_) SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, old_.c_str());
  }
  UserLocaleSetting(const UserLocaleSetting&) = delete;
  UserLocaleSetting& operator=(const UserLocaleSetting&) = delete;
  bool set() const { return set_; }

 private:
  LCTYPE type_;
  std::wstring old_;
  bool set_ = false;
};

TEST(WindowsLocalTime, FollowsTheUsersShortDateAndLongTimeSettings) {
  wchar_t locale[LOCALE_NAME_MAX_LENGTH];
  if (GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH) > 0 &&
      std::wstring(locale) == L"en-US") {
    EXPECT_EQ(LocalTimeTextOf(2024, 3, 5, 14, 7, 9), "3/5/2024 2:07:09 PM");
  }
  {
    UserLocaleSetting date(LOCALE_SSHORTDATE, L"dd.MM.yyyy");
    UserLocaleSetting time(LOCALE_STIMEFORMAT, L"HH:mm:ss");
    ASSERT_TRUE(date.set() && time.set());
    EXPECT_EQ(LocalTimeTextOf(2024, 3, 5, 14, 7, 9), "05.03.2024 14:07:09");
    EXPECT_EQ(LocalTimeTextOf(1999, 12, 31, 0, 0, 0), "31.12.1999 00:00:00");
  }
  if (GetACP() == 1252) {
    // Text of the settings that the code page cannot hold is written as "?".
    UserLocaleSetting date(LOCALE_SSHORTDATE, L"yyyy'\u03a9'MM'\u00e9'dd");
    ASSERT_TRUE(date.set());
    EXPECT_EQ(LocalTimeTextOf(2024, 3, 5, 14, 7, 9).substr(0, 11),
              "2024?03\xe9"
              "05 ");
  }
}

TEST(WindowsReplacement, RenameReplacesAnExistingFile) {
  TestFolder folder;
  folder.Write("new.txt", "new");
  folder.Write("old.txt", "old");
  DiskFileServices disk;
  ASSERT_TRUE(disk.RenameFile(folder.path() / "new.txt", folder.path() / "old.txt").ok());
  EXPECT_EQ(folder.Read("old.txt"), "new");
  EXPECT_FALSE(folder.Exists("new.txt"));
}

// A folder held open to write into does not share its deletion: while a run
// holds it, no one can rename it away and put another in its place.
TEST(WindowsWriteFolder, AFolderHeldOpenCannotBeRenamedAway) {
  TestFolder parent;
  const Path folder = parent.path() / "run";
  const Path moved = parent.path() / "moved";
  ASSERT_TRUE(CreateDirectoryW(SystemPath(folder).c_str(), nullptr));
  DiskFileServices disk;
  FileStatus status;
  std::unique_ptr<WriteFolder> open = disk.OpenWriteFolder(folder, status);
  ASSERT_NE(open, nullptr) << status.error;
  EXPECT_FALSE(MoveFileExW(SystemPath(folder).c_str(), SystemPath(moved).c_str(), 0));
  EXPECT_TRUE(open->WriteWholeFile("report.txt", "kept").ok());
  open.reset();
  EXPECT_TRUE(MoveFileExW(SystemPath(folder).c_str(), SystemPath(moved).c_str(), 0));
  EXPECT_EQ(parent.Read("moved/report.txt"), "kept");
}

// A folder below the held one that is a reparse point is refused on the
// attributes of the handle opened, never followed.
TEST(WindowsWriteFolder, ALinkBelowAHeldFolderIsRefused) {
  TestFolder folder;
  TestFolder elsewhere;
  ASSERT_TRUE(CreateDirectoryW(SystemPath(folder.path() / "real").c_str(), nullptr));
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  if (!CreateSymbolicLinkW(SystemPath(folder.path() / "link").c_str(),
                           SystemPath(elsewhere.path()).c_str(),
                           SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged)) {
    GTEST_SKIP() << "no symbolic links here: " << WindowsErrorText(GetLastError());
  }
  DiskFileServices disk;
  FileStatus status;
  std::unique_ptr<WriteFolder> open = disk.OpenWriteFolder(folder.path(), status);
  ASSERT_NE(open, nullptr) << status.error;
  EXPECT_NE(open->OpenFolder("real", false, status), nullptr) << status.error;
  // Wine makes the link but cannot open it, followed or not.
  if (open->OpenFolder("link", true, status) == nullptr) {
    GTEST_SKIP() << "a symbolic link made here cannot be opened: " << status.error;
  }
  EXPECT_EQ(open->OpenFolder("link", false, status), nullptr);
  EXPECT_TRUE(status.link) << status.error;
}

TEST(WindowsReplacement, AReportThatCannotBeMadeGivesTheSystemsReason) {
  TestFolder folder;
  DiskFileServices disk;
  FileStatus status;
  EXPECT_EQ(disk.OpenReportFile(folder.path() / "missing" / "ex_cols.txt", status), nullptr);
  EXPECT_EQ(status.error, WindowsErrorText(ERROR_PATH_NOT_FOUND));
}

TEST(WindowsReplacement, ReportsReplaceEarlierOnesAndFailCleanlyWhileOneIsLocked) {
  TestFolder folder;
  folder.Write("ex_cols.txt", "earlier");
  folder.Write("FilesProcessed.txt", "earlier");
  DiskFileServices disk;
  ReportTexts reports;
  reports.ex_cols = "d_a\r\n\tcol\r\n\t";
  ASSERT_TRUE(WriteReports(disk, folder.path(), reports, RunTimes{}).ok());
  EXPECT_EQ(folder.Read("ex_cols.txt"), "d_a\r\n\tcol\r\n\t\r\n");
  EXPECT_EQ(folder.Read("FilesProcessed.txt").rfind("\r\nTotal Files processed: 0\r\n", 0), 0u);

  // A reader that does not let others delete or rename the file, as many
  // Windows programs open it, keeps the report in place.
  OpenHandle reader(folder.path() / "ex_cols.txt", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(reader.ok());
  reports.ex_cols = "d_b\r\n\t";
  ReportsResult result = WriteReports(disk, folder.path(), reports, RunTimes{});
  ASSERT_TRUE(result.error.has_value());
  // In the system's words, not a POSIX one's ("Permission denied").
  EXPECT_EQ(result.error->path, folder.path() / "ex_cols.txt");
  EXPECT_TRUE(result.error->reason == WindowsErrorText(ERROR_SHARING_VIOLATION) ||
              result.error->reason == WindowsErrorText(ERROR_ACCESS_DENIED))
      << result.error->reason;
  EXPECT_EQ(folder.Read("ex_cols.txt"), "d_a\r\n\tcol\r\n\t\r\n");
  std::vector<Path> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().filename() != kFolderLockName) left.push_back(entry.path().filename());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<Path>{"FilesProcessed.txt", "ex_cols.txt"}));
}

TEST(WindowsSharing, CopiesAndReadsAFileThatIsOpenElsewhere) {
  struct Holder {
    const char* what;
    DWORD access;
    DWORD share;
  } holders[] = {
      {"a reader that shares reading only", GENERIC_READ, FILE_SHARE_READ},
      {"a reader that shares everything", GENERIC_READ,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {"an editor that writes", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.what);
    TestFolder folder;
    folder.Write("d_a.srd", kFailedSource);
    std::filesystem::create_directory(folder.path() / "Error_files");
    folder.Write("Error_files\\d_a.srd", "an older copy");
    OpenHandle open(folder.path() / "d_a.srd", holder.access, holder.share);
    ASSERT_TRUE(open.ok());

    DiskFileServices disk;
    std::string contents;
    ASSERT_TRUE(disk.ReadWholeFile(folder.path() / "d_a.srd", contents, 1 << 20).ok());
    EXPECT_EQ(contents, kFailedSource);
    const Path copy = folder.path() / "Error_files" / "d_a.srd";
    EXPECT_FALSE(disk.CopyFile(folder.path() / "d_a.srd", copy, false).ok());
    EXPECT_EQ(folder.Read("Error_files\\d_a.srd"), "an older copy");
    FileStatus copied = disk.CopyFile(folder.path() / "d_a.srd", copy, true);
    ASSERT_TRUE(copied.ok()) << copied.error;
    EXPECT_EQ(folder.Read("Error_files\\d_a.srd"), kFailedSource);
  }
}

}  // namespace
}  // namespace colvane
