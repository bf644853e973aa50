#include "platform/disk_file_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "testing/test_folder.h"

#ifdef _WIN32
#include "platform/windows_paths.h"
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace colvane {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 40;
// The system's own words for a name that is taken.
#ifdef _WIN32
const std::string kFileExists = WindowsErrorText(80);  // ERROR_FILE_EXISTS
#else
const std::string kFileExists = std::make_error_code(std::errc::file_exists).message();
#endif

TEST(DiskFileServices, CheckFolderSucceedsForDirectoriesAndGivesTheReasonOtherwise) {
  TestFolder folder;
  folder.Write("file.srd", "x");
  DiskFileServices disk;
  EXPECT_TRUE(disk.CheckFolder(folder.path()).ok());
  const FileStatus file = disk.CheckFolder(folder.path() / "file.srd");
  EXPECT_FALSE(file.ok());
  EXPECT_FALSE(file.not_found);
  EXPECT_EQ(file.error, "Not a directory");
  EXPECT_TRUE(disk.CheckFolder(folder.path() / "missing").not_found);
  EXPECT_TRUE(disk.CheckFolder(folder.path() / "file.srd" / "below").not_found);
  EXPECT_TRUE(disk.CheckFolder(Path()).not_found);
#ifndef _WIN32
  fs::create_directory_symlink(folder.path(), folder.path() / "link");
  EXPECT_TRUE(disk.CheckFolder(folder.path() / "link").ok());
  const FileStatus too_long = disk.CheckFolder(folder.path() / std::string(300, 'x'));
  EXPECT_FALSE(too_long.not_found);
  EXPECT_EQ(too_long.error, "File name too long");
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
  ASSERT_TRUE(disk.ReadWholeFile(folder.path() / "big.srd", contents, kNoLimit).ok());
  EXPECT_EQ(contents, big);
  ASSERT_TRUE(disk.ReadWholeFile(folder.path() / "empty.srd", contents, kNoLimit).ok());
  EXPECT_EQ(contents, "");
  // A failed read leaves nothing of what the buffer held before.
  for (const Path& unread :
       {folder.path() / "missing.srd", folder.path(), folder.path() / "missing" / "x.srd"}) {
    contents = "left from an earlier read";
    const FileStatus status = disk.ReadWholeFile(unread, contents, kNoLimit);
    EXPECT_FALSE(status.ok()) << unread;
    EXPECT_EQ(status.not_found, unread != folder.path()) << unread;
    EXPECT_TRUE(contents.empty()) << unread;
  }
  contents = "a longer text than the file holds";
  ASSERT_TRUE(disk.ReadWholeFile(folder.path() / "empty.srd", contents, kNoLimit).ok());
  EXPECT_EQ(contents, "");
  // The limit is on the size: at it the file is read, above it not.
  EXPECT_TRUE(disk.ReadWholeFile(folder.path() / "big.srd", contents, big.size()).ok());
  const FileStatus over = disk.ReadWholeFile(folder.path() / "big.srd", contents, big.size() - 1);
  EXPECT_EQ(over.error, "it is 300000 bytes, larger than the 299999 bytes a source may have");
  EXPECT_TRUE(contents.empty());
}

// The room a read asks for is the size of the file it opened, asked before the
// bytes are read; a refusal leaves nothing read.
TEST(DiskFileServices, AReadAsksForTheRoomOfItsOpenFile) {
  struct Room final : ReadRoom {
    bool grant = true;
    std::vector<std::uint64_t> asked;
    bool Reserve(std::uint64_t bytes) override {
      asked.push_back(bytes);
      return grant;
    }
  } room;
  TestFolder folder;
  folder.Write("a.srd", std::string(70000, 'a'));
  DiskFileServices disk;
  std::string contents = "stale";
  ASSERT_TRUE(disk.ReadWholeFile(folder.path() / "a.srd", contents, kNoLimit, &room).ok());
  EXPECT_EQ(contents, std::string(70000, 'a'));
  // Neither a file too large nor one that is missing asks for room.
  EXPECT_FALSE(disk.ReadWholeFile(folder.path() / "a.srd", contents, 10, &room).ok());
  EXPECT_FALSE(disk.ReadWholeFile(folder.path() / "missing.srd", contents, kNoLimit, &room).ok());
  room.grant = false;
  EXPECT_FALSE(disk.ReadWholeFile(folder.path() / "a.srd", contents, kNoLimit, &room).ok());
  EXPECT_TRUE(contents.empty());
  EXPECT_EQ(room.asked, (std::vector<std::uint64_t>{70000, 70000}));
}

#ifndef _WIN32
// A file that grows while it is read is read up to the size it had when it
// was opened. Here it grows by holes, far faster than any read can follow.
TEST(DiskFileServices, AGrowingFileIsReadUpToItsSizeAtTheOpen) {
  TestFolder folder;
  const std::string start(16 << 20, 's');
  const Path path = folder.Write("growing.srd", start);
  std::atomic<bool> reading{false};
  std::atomic<bool> done{false};
  constexpr off_t kStep = 1 << 20;
  constexpr off_t kCap = off_t{256} << 20;
  std::thread grower([&] {
    while (!reading) std::this_thread::yield();
    for (off_t size = static_cast<off_t>(start.size()); !done && size < kCap; size += kStep) {
      ASSERT_EQ(::truncate(path.c_str(), size + kStep), 0);
    }
  });
  DiskFileServices disk;
  std::string contents;
  reading = true;
  const FileStatus status = disk.ReadWholeFile(path, contents, kNoLimit);
  done = true;
  grower.join();
  ASSERT_TRUE(status.ok()) << status.error;
  EXPECT_LT(contents.size(), static_cast<size_t>(kCap / 2));
  EXPECT_EQ(contents.substr(0, start.size()), start);
}
#endif

#ifndef _WIN32
// A prefetched file's read takes the file the prefetch opened, with the
// checks, the size and the bytes a read of its own would find at the read.
TEST(DiskFileServices, APrefetchedFileIsReadAsItIsAtTheRead) {
  struct Case {
    const char* what;
    std::function<void(const Path&)> before_prefetch;  // the file "first" is there otherwise
    std::function<void(const Path&)> before_read;
    std::string read;   // the bytes read, when the read succeeds
    std::string error;  // the read's failure, if it fails
  };
  auto append = [](std::string_view more) {
    return [more = std::string(more)](const Path& path) {
      std::ofstream(path, std::ios::binary | std::ios::app) << more;
    };
  };
  const std::string larger(2000, 'L');
  const Case cases[] = {
      {"unchanged", nullptr, nullptr, "first", ""},
      {"grown", nullptr, append("+more"), "first+more", ""},
      {"shrunk", nullptr, [](const Path& path) { fs::resize_file(path, 3); }, "fir", ""},
      {"grown past the limit", nullptr, append(larger), "",
       "it is 2005 bytes, larger than the 1000 bytes a source may have"},
      // The prefetch opened the file that stood there, which is the one read.
      {"removed", nullptr, [](const Path& path) { fs::remove(path); }, "first", ""},
      {"replaced by a rename", nullptr,
       [](const Path& path) {
         std::ofstream(path.string() + ".new", std::ios::binary) << "second";
         fs::rename(path.string() + ".new", path);
       },
       "first", ""},
      // What the prefetch could not open is opened by the read.
      {"made after the prefetch", [](const Path& path) { fs::remove(path); },
       [](const Path& path) { std::ofstream(path, std::ios::binary) << "late"; }, "late", ""},
      {"missing at both", [](const Path& path) { fs::remove(path); }, nullptr, "",
       "No such file or directory"},
      // Opened without waiting for a writer, and refused by the read.
      {"a FIFO",
       [](const Path& path) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       nullptr, "", "not a regular file"},
      {"a folder",
       [](const Path& path) {
         fs::remove(path);
         fs::create_directory(path);
       },
       nullptr, "", "not a regular file"},
      {"a link to a file",
       [](const Path& path) {
         fs::rename(path, path.string() + ".target");
         fs::create_symlink(path.string() + ".target", path);
       },
       append("+linked"), "first+linked", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    const Path path = folder.Write("a.srd", "first");
    if (c.before_prefetch) c.before_prefetch(path);
    DiskFileServices disk;
    const std::vector<Path> names{"a.srd"};
    const std::unique_ptr<PrefetchedFiles> held = disk.PrefetchFiles(folder.path(), names);
    if (c.before_read) c.before_read(path);
    std::string contents = "stale";
    const FileStatus status = disk.ReadWholeFile(path, contents, 1000);
    EXPECT_EQ(status.error, c.error);
    EXPECT_EQ(contents, c.read);
  }
}

long OpenDescriptors() {
  return static_cast<long>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Every descriptor a prefetch opened is closed by its read or when it is
// dropped, and only the thread that asked reads through them.
TEST(DiskFileServices, APrefetchKeepsNoDescriptorOnceDroppedAndServesItsOwnThread) {
  TestFolder folder;
  std::vector<Path> names;
  std::vector<Path> paths;
  for (int i = 0; i < 40; ++i) {
    names.push_back("f" + std::to_string(i) + ".srd");
    paths.push_back(folder.Write(names.back(), "old " + std::to_string(i)));
  }
  DiskFileServices disk;
  DiskFileServices other_disk;
  const auto before = OpenDescriptors();
  std::unique_ptr<PrefetchedFiles> held = disk.PrefetchFiles(folder.path(), names);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(OpenDescriptors(), before + 40);
  // Each file replaced: a read through the prefetch finds the old one.
  for (const Path& path : paths) {
    std::ofstream(path.string() + ".new", std::ios::binary) << "new";
    fs::rename(path.string() + ".new", path);
  }
  std::string contents;
  ASSERT_TRUE(disk.ReadWholeFile(paths[0], contents, kNoLimit).ok());
  EXPECT_EQ(contents, "old 0");
  // Taken once: a second read of the path opens it anew.
  ASSERT_TRUE(disk.ReadWholeFile(paths[0], contents, kNoLimit).ok());
  EXPECT_EQ(contents, "new");
  // Out of the order asked for, too.
  ASSERT_TRUE(disk.ReadWholeFile(paths[7], contents, kNoLimit).ok());
  EXPECT_EQ(contents, "old 7");
  EXPECT_EQ(OpenDescriptors(), before + 38);
  // Another thread, and other file services on this one, open their own.
  std::string on_other_thread;
  std::thread([&] { (void)disk.ReadWholeFile(paths[1], on_other_thread, kNoLimit); }).join();
  EXPECT_EQ(on_other_thread, "new");
  ASSERT_TRUE(other_disk.ReadWholeFile(paths[2], contents, kNoLimit).ok());
  EXPECT_EQ(contents, "new");
  EXPECT_EQ(OpenDescriptors(), before + 38);
  held.reset();
  EXPECT_EQ(OpenDescriptors(), before);
  ASSERT_TRUE(disk.ReadWholeFile(paths[3], contents, kNoLimit).ok());
  EXPECT_EQ(contents, "new");
}

// However many files are asked for, the prefetches hold at most a quarter of
// the descriptors the process may have, so that reads of other files, and
// the run's reports, still have theirs.
TEST(DiskFileServices, PrefetchesLeaveTheReadsTheirDescriptors) {
  TestFolder folder;
  std::vector<Path> names;
  for (int i = 0; i < 200; ++i) {
    names.push_back("f" + std::to_string(i) + ".srd");
    folder.Write(names.back(), std::to_string(i));
  }
  const Path other = folder.Write("other.srd", "other");
  // The process's limit, lowered for the test and put back however it ends.
  struct LimitKept {
    rlimit saved{};
    LimitKept() { ::getrlimit(RLIMIT_NOFILE, &saved); }
    ~LimitKept() { ::setrlimit(RLIMIT_NOFILE, &saved); }
  } kept;
  const long before = OpenDescriptors();
  rlimit lowered = kept.saved;
  lowered.rlim_cur = static_cast<rlim_t>(before + 60);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  DiskFileServices disk;
  std::string contents;
  FileStatus read_other;
  long held = 0;
  {
    // Two batches at once, as two workers' would be.
    const std::unique_ptr<PrefetchedFiles> first =
        disk.PrefetchFiles(folder.path(), std::span(names).first(100));
    const std::unique_ptr<PrefetchedFiles> second =
        disk.PrefetchFiles(folder.path(), std::span(names).subspan(100));
    held = OpenDescriptors() - before;
    read_other = disk.ReadWholeFile(other, contents, kNoLimit);
    for (const Path& name : names) {
      if (FileStatus read = disk.ReadWholeFile(folder.path() / name, contents, kNoLimit);
          !read.ok()) {
        ADD_FAILURE() << name << ": " << read.error;
        break;
      }
    }
  }
  EXPECT_GT(held, 0);
  EXPECT_LE(held, (before + 60) / 4);
  EXPECT_TRUE(read_other.ok()) << read_other.error;
  EXPECT_EQ(contents, "199");
  EXPECT_EQ(OpenDescriptors(), before);
}

// Whether the system holds every byte of the file in its cache.
bool Cached(const Path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return false;
  const auto size = static_cast<size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return false;
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> pages((size + page - 1) / page);
  const bool asked = ::mincore(mapped, size, pages.data()) == 0;
  ::munmap(mapped, size);
  return asked && std::all_of(pages.begin(), pages.end(),
                              [](unsigned char resident) { return (resident & 1) != 0; });
}

// Once a batch's reads all found their files in the cache, a prefetch would
// cost a call per file for nothing and is not made; a read that has to wait
// for the disk has them made again.
TEST(DiskFileServices, PrefetchesPauseWhileReadsFindTheCacheAndResumeAtAMiss) {
  TestFolder folder;
  std::vector<Path> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back("f" + std::to_string(i) + ".srd");
    folder.Write(names.back(), std::string(20000, static_cast<char>('a' + i)));
  }
  DiskFileServices disk;
  std::string contents;
  const long before = OpenDescriptors();
  {
    const std::unique_ptr<PrefetchedFiles> first = disk.PrefetchFiles(folder.path(), names);
    EXPECT_EQ(OpenDescriptors(), before + 10);
    for (const Path& name : names) {
      ASSERT_TRUE(disk.ReadWholeFile(folder.path() / name, contents, kNoLimit).ok());
    }
  }
  EXPECT_EQ(disk.PrefetchFiles(folder.path(), names), nullptr);
  EXPECT_EQ(OpenDescriptors(), before);

  // The file's pages put on the disk and let go of.
  const Path evicted = folder.path() / names[3];
  {
    const int fd = ::open(evicted.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fsync(fd), 0);
    ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    ::close(fd);
  }
  if (Cached(evicted)) GTEST_SKIP() << "this file system keeps its files in the cache";
  ASSERT_TRUE(disk.ReadWholeFile(evicted, contents, kNoLimit).ok());
  EXPECT_EQ(contents, std::string(20000, 'd'));
  const std::unique_ptr<PrefetchedFiles> again = disk.PrefetchFiles(folder.path(), names);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(OpenDescriptors(), before + 10);
}
#endif

TEST(DiskFileServices, CreateFolderFailsWhenTheNameIsTaken) {
  TestFolder folder;
  folder.Write("Error_files", "an ordinary file");
  DiskFileServices disk;
  EXPECT_FALSE(disk.CreateFolder(folder.path() / "Error_files").ok());
  EXPECT_TRUE(disk.CreateFolder(folder.path() / "new").ok());
  EXPECT_FALSE(disk.CreateFolder(folder.path() / "new").ok());
}

// Only the copy and the files there were before are left in the folder.
void ExpectOnly(const Path& folder, std::vector<std::string> names) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(found, names);
}

TEST(DiskFileServices, CopyReplacesAnOlderCopyOrMakesANewFile) {
  TestFolder folder;
  folder.Write("a.srd", "new");
  fs::create_directory(folder.path() / "out");
  folder.Write("out/a.srd", "older copy, longer");
  DiskFileServices disk;
  ASSERT_TRUE(disk.CopyFile(folder.path() / "a.srd", folder.path() / "out" / "a.srd", true).ok());
  EXPECT_EQ(folder.Read("out/a.srd"), "new");
  const FileStatus exists =
      disk.CopyFile(folder.path() / "a.srd", folder.path() / "out" / "a.srd", false);
  EXPECT_EQ(exists.error, kFileExists);
  ASSERT_TRUE(disk.CopyFile(folder.path() / "a.srd", folder.path() / "out" / "b.srd", false).ok());
  EXPECT_EQ(folder.Read("out/b.srd"), "new");
  EXPECT_TRUE(
      disk.CopyFile(folder.path() / "gone.srd", folder.path() / "out" / "g.srd", true).not_found);
  ExpectOnly(folder.path() / "out", {"a.srd", "b.srd"});
}

#ifndef _WIN32
// A link standing where the copy goes is replaced by the copy; what it points
// to is someone else's and stays as it was.
TEST(DiskFileServices, CopyNeverWritesThroughALink) {
  TestFolder folder;
  TestFolder elsewhere;
  folder.Write("a.srd", "the failed source");
  elsewhere.Write("victim.txt", "not Colvane's");
  fs::create_directory(folder.path() / "out");
  fs::create_symlink(elsewhere.path() / "victim.txt", folder.path() / "out" / "a.srd");
  fs::create_symlink(elsewhere.path() / "victim.txt", folder.path() / "out" / "b.srd");
  DiskFileServices disk;
  EXPECT_FALSE(disk.CopyFile(folder.path() / "a.srd", folder.path() / "out" / "b.srd", false).ok());
  ASSERT_TRUE(disk.CopyFile(folder.path() / "a.srd", folder.path() / "out" / "a.srd", true).ok());
  EXPECT_EQ(elsewhere.Read("victim.txt"), "not Colvane's");
  EXPECT_EQ(fs::symlink_status(folder.path() / "out" / "a.srd").type(), fs::file_type::regular);
  EXPECT_EQ(folder.Read("out/a.srd"), "the failed source");
}

// Both ways of writing a whole file replace what stands there, a link
// included (never written through), and leave no temporary; the files
// written unsynced reach the disk with one call for their folders.
TEST(DiskFileServices, WholeFilesReplaceWhatStandsThereAndUnsyncedOnesAreSyncedTogether) {
  TestFolder folder;
  TestFolder elsewhere;
  elsewhere.Write("victim.txt", "not Colvane's");
  DiskFileServices disk;
  for (const bool unsynced : {false, true}) {
    SCOPED_TRACE(unsynced ? "unsynced" : "synced");
    const fs::path out = folder.path() / (unsynced ? "unsynced" : "synced");
    fs::create_directory(out);
    folder.Write(out / "old.srd", "older");
    fs::create_symlink(elsewhere.path() / "victim.txt", out / "link.srd");
    for (const char* name : {"old.srd", "link.srd", "new.srd"}) {
      const std::string bytes = std::string("bytes of ") + name;
      const FileStatus written = unsynced ? disk.WriteFileUnsynced(out / name, bytes)
                                          : disk.WriteWholeFile(out / name, bytes);
      ASSERT_TRUE(written.ok()) << written.error;
      EXPECT_EQ(folder.Read(out / name), bytes);
    }
    EXPECT_EQ(fs::symlink_status(out / "link.srd").type(), fs::file_type::regular);
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
  }
  EXPECT_EQ(elsewhere.Read("victim.txt"), "not Colvane's");
  EXPECT_TRUE(disk.SyncWrittenFiles({folder.path() / "unsynced", folder.path()}).ok());
#ifndef _WIN32
  EXPECT_FALSE(disk.SyncWrittenFiles({folder.path() / "missing"}).ok());
#endif
}

// A write that fails part-way (here the file size limit of the process, as
// real a failure as a full disk) leaves the older copy whole, no temporary
// behind, and the system's own reason.
TEST(DiskFileServices, ACopyThatFailsPartWayKeepsTheOlderCopy) {
  TestFolder folder;
  const std::string source(200000, 'n');
  folder.Write("a.srd", source);
  fs::create_directory(folder.path() / "out");
  folder.Write("out/a.srd", "a good older copy");
  DiskFileServices disk;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileStatus copied =
      disk.CopyFile(folder.path() / "a.srd", folder.path() / "out" / "a.srd", true);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(copied.error, "File too large");
  EXPECT_EQ(folder.Read("out/a.srd"), "a good older copy");
  ExpectOnly(folder.path() / "out", {"a.srd"});
}
#endif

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

// A report file is always a new file: whatever stands under its name, a file
// or a link (dangling or not), it is refused and left as it was.
TEST(DiskFileServices, AReportFileIsCreatedNewAndNeverThroughALink) {
  TestFolder folder;
  TestFolder elsewhere;
  folder.Write("taken.txt", "someone's file");
  DiskFileServices disk;
  FileStatus status;
  EXPECT_EQ(disk.OpenReportFile(folder.path() / "taken.txt", status), nullptr);
  EXPECT_EQ(status.error, kFileExists);
  EXPECT_EQ(folder.Read("taken.txt"), "someone's file");
#ifndef _WIN32
  elsewhere.Write("victim.txt", "not Colvane's");
  fs::create_symlink(elsewhere.path() / "victim.txt", folder.path() / "link.txt");
  fs::create_symlink(elsewhere.path() / "new.txt", folder.path() / "dangling.txt");
  for (const char* name : {"link.txt", "dangling.txt"}) {
    EXPECT_EQ(disk.OpenReportFile(folder.path() / name, status), nullptr) << name;
    EXPECT_FALSE(status.ok()) << name;
  }
  EXPECT_EQ(elsewhere.Read("victim.txt"), "not Colvane's");
  EXPECT_FALSE(elsewhere.Exists("new.txt"));

  // The permissions any new file gets: 0666 less the umask.
  const mode_t saved = ::umask(027);
  auto report = disk.OpenReportFile(folder.path() / "new.txt", status);
  ::umask(saved);
  ASSERT_NE(report, nullptr) << status.error;
  EXPECT_TRUE(report->CloseReportFile().ok());
  EXPECT_TRUE(disk.RenameFile(folder.path() / "new.txt", folder.path() / "report.txt").ok());
  EXPECT_EQ(fs::status(folder.path() / "report.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

#ifndef _WIN32
TEST(DiskFileServices, ARenamedFileTakesThePermissionsOfTheFileItReplaces) {
  TestFolder folder;
  folder.Write("report.txt", "old");
  folder.Write("new.txt", "new");
  folder.Write("fresh.txt", "fresh");
  fs::permissions(folder.path() / "report.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder.path() / "new.txt", fs::perms::owner_all);
  DiskFileServices disk;
  ASSERT_TRUE(disk.RenameFile(folder.path() / "new.txt", folder.path() / "report.txt").ok());
  EXPECT_EQ(fs::status(folder.path() / "report.txt").permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(disk.RenameFile(folder.path() / "fresh.txt", folder.path() / "other.txt").ok());
  EXPECT_EQ(folder.Read("other.txt"), "fresh");
}

// The permission bits each new file gets, whatever stood under its name
// before: a copy those of its source (less the umask), a written file and a
// renamed report those of the file they replace.
TEST(DiskFileServices, NewFilesTakeTheirPermissionsFromTheRightFile) {
  TestFolder folder;
  const Path source = folder.Write("private.srd", "secret");
  fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write);
  const Path open_source = folder.Write("open.srd", "shared");
  fs::permissions(open_source, fs::perms::all);
  fs::create_directory(folder.path() / "out");
  folder.Write("out/replaced.srd", "an older, readable copy");
  fs::permissions(folder.path() / "out" / "replaced.srd", fs::perms::all);
  folder.Write("export.srd", "older export");
  fs::permissions(folder.path() / "export.srd", fs::perms::owner_read | fs::perms::group_read);
  DiskFileServices disk;
  const mode_t saved = ::umask(027);
  const FileStatus fresh = disk.CopyFile(source, folder.path() / "out" / "fresh.srd", false);
  const FileStatus replaced = disk.CopyFile(source, folder.path() / "out" / "replaced.srd", true);
  const FileStatus open = disk.CopyFile(open_source, folder.path() / "out" / "open.srd", true);
  const FileStatus exported = disk.WriteWholeFile(folder.path() / "export.srd", "new export");
  ::umask(saved);
  ASSERT_TRUE(fresh.ok() && replaced.ok() && open.ok() && exported.ok());
  const auto bits = [&](const char* name) {
    return fs::status(folder.path() / name).permissions();
  };
  EXPECT_EQ(bits("out/fresh.srd"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(bits("out/replaced.srd"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(bits("out/open.srd"),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(bits("export.srd"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(folder.Read("export.srd"), "new export");
}

// A link put in place of a finished temporary, just before its rename, to
// someone's private file: the rename is refused, the private file keeps its
// bits, and the report is neither replaced nor made a link.
TEST(DiskFileServices, ARenameRefusesALinkPutInPlaceOfTheTemporary) {
  TestFolder folder;
  TestFolder elsewhere;
  const Path secret = elsewhere.Write("secret.txt", "private");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  folder.Write("report.txt", "old");
  fs::permissions(folder.path() / "report.txt", fs::perms::all);
  fs::create_symlink(secret, folder.path() / "tmp.txt");
  DiskFileServices disk;
  const FileStatus renamed =
      disk.RenameFile(folder.path() / "tmp.txt", folder.path() / "report.txt");
  EXPECT_EQ(renamed.error, "Too many levels of symbolic links");
  EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::symlink_status(folder.path() / "report.txt").type(), fs::file_type::regular);
  EXPECT_EQ(folder.Read("report.txt"), "old");
}
#endif

#ifdef __linux__
// A report has no name in the folder until it is renamed into place, and a
// copy or a written file none until it is complete, so that a run killed
// meanwhile leaves nothing behind.
TEST(DiskFileServices, ANewFileHasNoNameUntilItIsPutInPlace) {
  TestFolder folder;
  folder.Write("a.srd", "source");
  DiskFileServices disk;
  FileStatus status;
  auto report = disk.OpenReportFile(folder.path() / "tmp.txt", status);
  ASSERT_NE(report, nullptr) << status.error;
  ASSERT_TRUE(report->WriteReportLine("line").ok());
  ASSERT_TRUE(report->SyncReportFile().ok());
  ASSERT_TRUE(report->CloseReportFile().ok());
  ExpectOnly(folder.path(), {"a.srd"});
  // A name taken meanwhile stays as it is, and the rename fails.
  auto second = disk.OpenReportFile(folder.path() / "taken.txt", status);
  ASSERT_NE(second, nullptr) << status.error;
  ASSERT_TRUE(second->CloseReportFile().ok());
  folder.Write("taken.txt", "someone's");
  EXPECT_EQ(disk.RenameFile(folder.path() / "taken.txt", folder.path() / "r2.txt").error,
            kFileExists);
  EXPECT_EQ(folder.Read("taken.txt"), "someone's");
  ASSERT_TRUE(disk.RenameFile(folder.path() / "tmp.txt", folder.path() / "report.txt").ok());
  EXPECT_EQ(folder.Read("report.txt"), "line\r\n");
  // Dropped unfinished, or closed and then given up: nothing to see.
  report = disk.OpenReportFile(folder.path() / "dropped.txt", status);
  ASSERT_NE(report, nullptr) << status.error;
  report.reset();
  report = disk.OpenReportFile(folder.path() / "given-up.txt", status);
  ASSERT_NE(report, nullptr) << status.error;
  ASSERT_TRUE(report->CloseReportFile().ok());
  disk.RemoveFile(folder.path() / "given-up.txt");
  ExpectOnly(folder.path(), {"a.srd", "report.txt", "taken.txt"});
}
#endif

#ifndef _WIN32
// Temporaries of a process that no longer runs are removed; a running
// process's, the earlier versions' (whose process cannot be told) and every
// other name stay: whether the folder is read for them, or a listing of the
// folder found them.
TEST(DiskFileServices, StaleTemporariesOfEndedProcessesAreRemoved) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string ended = std::to_string(child);
  const std::string running = std::to_string(::getpid());
  const std::string hex = ".0123456789abcdef.colvane-tmp";
  const std::vector<std::string> names = {".ex_cols.txt." + ended + hex,
                                          ".FilesProcessed.txt." + ended + hex,
                                          ".ex_cols.csv." + running + hex,
                                          ".ex_cols.txt" + hex,
                                          "a.srd",
                                          "ex_cols.txt." + ended + hex};
  for (const bool from_listing : {false, true}) {
    SCOPED_TRACE(from_listing ? "the names a listing found" : "a read of the folder");
    TestFolder folder;
    for (const std::string& name : names) folder.Write(name, "x");
    fs::create_directory(folder.path() / (".sub." + ended + hex));
    DiskFileServices disk;
    if (from_listing) {
      const Listing listing = disk.ListFolder(folder.path(), {{".srd"}, false, true});
      ASSERT_TRUE(listing.temporaries_listed);
      std::vector<Path> found = listing.temporaries;
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, (std::vector<Path>{".FilesProcessed.txt." + ended + hex,
                                          ".ex_cols.csv." + running + hex,
                                          ".ex_cols.txt." + ended + hex}));
      FileStatus status;
      const std::unique_ptr<WriteFolder> open = disk.OpenWriteFolder(folder.path(), status);
      ASSERT_NE(open, nullptr) << status.error;
      open->RemoveStaleTemporariesAmong(listing.temporaries);
    } else {
      disk.RemoveStaleTemporaries(folder.path());
    }
    ExpectOnly(folder.path(), {".ex_cols.csv." + running + hex, ".ex_cols.txt" + hex, "a.srd",
                               "ex_cols.txt." + ended + hex, ".sub." + ended + hex});
  }
}

// One read of a folder finds what the narrower listings find, each kind of
// entry where they put it: files of every extension asked for, merged in
// order; real folders only, no hidden ones; links counted as what they name.
TEST(DiskFileServices, AFolderReadOnceListsWhatEachNarrowerListingFinds) {
  TestFolder folder;
  for (const char* name : {"b.SRD", "a.srd", "c.pbl", "d.txt", ".hidden.srd"}) {
    folder.Write(name, "x");
  }
  for (const char* name : {"sub", ".git", "lib.pbl", "e.srd"}) {
    fs::create_directory(folder.path() / name);
  }
  fs::create_symlink(folder.path() / "a.srd", folder.path() / "to_file.srd");
  fs::create_symlink(folder.path() / "sub", folder.path() / "to_folder");
  fs::create_symlink(folder.path() / "gone.srd", folder.path() / "dangling.srd");
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.srd").c_str(), 0600), 0);

  DiskFileServices disk;
  const FolderQuery query{{".srd", ".pbl"}, true, false};
  const Listing once = disk.ListFolder(folder.path(), query);
  EXPECT_TRUE(once.status.ok()) << once.status.error;
  EXPECT_EQ(once.names, (std::vector<Path>{"a.srd", "b.SRD", "c.pbl", "to_file.srd"}));
  EXPECT_EQ(once.subfolders, (std::vector<Path>{"e.srd", "lib.pbl", "sub"}));
  EXPECT_TRUE(once.unexamined.empty());
  EXPECT_FALSE(once.temporaries_listed);

  const Listing narrower = disk.FileServices::ListFolder(folder.path(), query);
  EXPECT_EQ(once.names, narrower.names);
  EXPECT_EQ(once.subfolders, narrower.subfolders);

  const Listing missing = disk.ListFolder(folder.path() / "none", {{".srd"}, true, true});
  EXPECT_FALSE(missing.status.ok());
  EXPECT_FALSE(missing.temporaries_listed);
}
#endif

#ifndef _WIN32
// A folder below an open one is opened by its name in the open one, a link
// there never followed unless asked: what stands at the name decides.
TEST(WriteFolder, OpenFolderTellsAFolderALinkAMissingNameAndAFileApart) {
  TestFolder folder;
  TestFolder elsewhere;
  fs::create_directory(folder.path() / "real");
  fs::create_directory_symlink(elsewhere.path(), folder.path() / "link");
  fs::create_directory_symlink(folder.path() / "gone", folder.path() / "dangling");
  folder.Write("file", "x");
  DiskFileServices disk;
  FileStatus status;
  const std::unique_ptr<WriteFolder> open = disk.OpenWriteFolder(folder.path(), status);
  ASSERT_NE(open, nullptr) << status.error;
  struct Case {
    const char* name;
    bool follow_link;
    bool opened;
    bool link;
    bool not_found;
  };
  for (const Case& c :
       {Case{"real", false, true, false, false}, Case{"link", false, false, true, false},
        Case{"link", true, true, false, false}, Case{"dangling", false, false, true, false},
        Case{"missing", false, false, false, true}, Case{"file", false, false, false, false}}) {
    SCOPED_TRACE(std::string(c.name) + (c.follow_link ? ", followed" : ""));
    const std::unique_ptr<WriteFolder> below = open->OpenFolder(c.name, c.follow_link, status);
    EXPECT_EQ(below != nullptr, c.opened);
    EXPECT_EQ(status.ok(), c.opened) << status.error;
    EXPECT_EQ(status.link, c.link);
    EXPECT_EQ(status.not_found, c.not_found);
    if (below != nullptr) {
      EXPECT_EQ(below->path(), folder.path() / c.name);
    }
  }
  EXPECT_EQ(open->OpenFolder("file", false, status), nullptr);
  EXPECT_EQ(status.error, std::generic_category().message(ENOTDIR));
}

// An open folder keeps its writes when it is renamed and a link to another
// folder takes its name: reports, renames, second names and the lock.
TEST(WriteFolder, WritesStayInTheOpenFolderWhenALinkTakesItsName) {
  TestFolder parent;
  TestFolder elsewhere;
  const Path folder = parent.path() / "run";
  fs::create_directory(folder);
  DiskFileServices disk;
  FileStatus status;
  const std::unique_ptr<WriteFolder> open = disk.OpenWriteFolder(folder, status);
  ASSERT_NE(open, nullptr) << status.error;
  fs::rename(folder, parent.path() / "moved");
  fs::create_directory_symlink(elsewhere.path(), folder);

  std::unique_ptr<ReportFile> report = open->OpenReportFile("tmp.txt", status);
  ASSERT_NE(report, nullptr) << status.error;
  ASSERT_TRUE(report->WriteReportLine("line").ok());
  ASSERT_TRUE(report->CloseReportFile().ok());
  ASSERT_TRUE(open->RenameFile("tmp.txt", "report.txt").ok());
  ASSERT_TRUE(open->LinkFile("report.txt", "kept.txt").ok());
  ASSERT_TRUE(open->WriteWholeFile("whole.txt", "whole").ok());
  ASSERT_TRUE(open->CreateFolder("sub").ok());
  EXPECT_NE(open->LockFolder(status), nullptr) << status.error;
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  EXPECT_EQ(parent.Read("moved/report.txt"), "line\r\n");
  EXPECT_EQ(parent.Read("moved/kept.txt"), "line\r\n");
  EXPECT_EQ(parent.Read("moved/whole.txt"), "whole");
  EXPECT_TRUE(fs::is_directory(parent.path() / "moved" / "sub"));
}
#endif

TEST(DiskFileServices, LinkFileGivesASecondNameAndSaysWhenThereIsNoFile) {
  TestFolder folder;
  folder.Write("report.txt", "old");
  DiskFileServices disk;
  ASSERT_TRUE(disk.LinkFile(folder.path() / "report.txt", folder.path() / "kept.txt").ok());
  disk.RemoveFile(folder.path() / "report.txt");
  EXPECT_EQ(folder.Read("kept.txt"), "old");
  const FileStatus missing = disk.LinkFile(folder.path() / "gone.txt", folder.path() / "k2.txt");
  EXPECT_TRUE(missing.not_found);
  EXPECT_FALSE(folder.Exists("k2.txt"));
}

}  // namespace
}  // namespace colvane
