// The disk file services on POSIX systems. Reading uses the system's own calls
// so that one file costs one open, one size query and as few reads as its
// size needs; every write is made relative to an open folder (openat,
// renameat, linkat, mkdirat), never by a path that a link could redirect.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "platform/disk_file_services.h"
#include "platform/disk_file_services_system.h"
#include "platform/processes.h"
#include "platform/temporary_name.h"

namespace colvane {
namespace fs = std::filesystem;
using disk_system::AdmitRead;
using disk_system::EndsWithIgnoringCase;
using disk_system::ErrnoText;
using disk_system::WriteErrorText;

namespace {

// Files made without a name in their folder, where the system can: Linux.
#ifdef O_TMPFILE
constexpr int kUnnamedFile = O_TMPFILE;
#else
constexpr int kUnnamedFile = 0;
#endif

FileStatus ErrnoStatus(int error) {
  if (error == ENOENT) return FileStatus::NotFound(ErrnoText(error));
  return FileStatus::Failed(ErrnoText(error));
}

// Closes the descriptor when the scope is left, by any path.
struct OwnedFd {
  int fd = -1;
  explicit OwnedFd(int f) : fd(f) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
  bool ok() const { return fd >= 0; }
  int Release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// O_NONBLOCK: a FIFO put in the file's place after the listing must not hang the run.
int OpenSource(const Path& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

// Gives the open file the permission bits of the regular file `replaced` in
// `folder`, if one stands there: a report or an export someone made read-only
// stays so. Through the descriptor, so that whatever takes the file's name
// meanwhile (a link to someone's private file) keeps its own bits.
int KeepReplacedPermissions(int fd, int folder, const Path& replaced) {
  struct stat old {};
  if (::fstatat(folder, replaced.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(old.st_mode)) {
    return 0;
  }
  struct stat own {};
  if (::fstat(fd, &own) != 0) return errno;
  if ((own.st_mode & 07777) == (old.st_mode & 0777)) return 0;
  return ::fchmod(fd, old.st_mode & 0777) == 0 ? 0 : errno;
}

// Writes all of `bytes`; 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put >= 0) {
      done += static_cast<size_t>(put);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// A new file that gets its name only once it is complete: made without one
// in its folder where the system can (O_TMPFILE), so that a run killed
// meanwhile leaves nothing behind; elsewhere made under its name at once.
struct NewFile {
  OwnedFd out{-1};
  bool named = false;  // its name is on the disk: a failure removes it
};

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Opens the new file that is to be `name` in `folder`, with `mode` less the
// umask; 0, or the errno of the failure. A name that is taken (by a link too)
// is refused: O_NOFOLLOW with O_EXCL refuses a link standing there, dangling or not.
int OpenNewFile(int folder, const Path& name, mode_t mode, NewFile& made) {
  if constexpr (kUnnamedFile != 0) {
    struct stat taken {};
    if (::fstatat(folder, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    const int fd = ::openat(folder, ".", kUnnamedFile | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
      // The name is given through /proc; without it, the file is made named.
      if (::access(ProcFdPath(fd).c_str(), F_OK) == 0) {
        made.out.fd = fd;
        return 0;
      }
      ::close(fd);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return errno;
    }
  }
  made.out.fd =
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (!made.out.ok()) return errno;
  made.named = true;
  return 0;
}

// Gives the complete file its name; 0, or the errno of the failure (EEXIST
// when something took the name meanwhile, which stays as it is).
int NameNewFile(int fd, bool& named, int folder, const Path& name) {
  if (named) return 0;
  if (::linkat(AT_FDCWD, ProcFdPath(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return errno;
  }
  named = true;
  return 0;
}

// Names and closes a file that OpenNewFile made when nothing failed (`error`
// is 0); removes what it named otherwise.
FileStatus CloseNewFile(NewFile& made, int folder, const Path& name, int error) {
  if (error == 0) error = NameNewFile(made.out.fd, made.named, folder, name);
  if (::close(made.out.Release()) != 0 && error == 0) error = errno;
  if (error == 0) return {};
  if (made.named) ::unlinkat(folder, name.c_str(), 0);
  return FileStatus::Failed(ErrnoText(error));
}

}  // namespace

namespace disk_system {

FileStatus SyncToDisk(std::FILE* file) {
  if (::fsync(fileno(file)) != 0) return FileStatus::Failed(ErrnoText(errno));
  return {};
}

int KeepOpen(std::FILE* file) { return ::fcntl(fileno(file), F_DUPFD_CLOEXEC, 0); }

}  // namespace disk_system

namespace {

// Copies the source into `name` in `folder`, which must not exist yet;
// removes what it made when any step fails.
FileStatus CopyIntoNewFile(const Path& source, int folder, const Path& name) {
  OwnedFd in(OpenSource(source));
  if (!in.ok()) return ErrnoStatus(errno);
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return ErrnoStatus(errno);
  if (!S_ISREG(info.st_mode)) return FileStatus::Failed("not a regular file");
  // The copy is as private as its source: its permission bits less the umask.
  NewFile out;
  if (const int opened = OpenNewFile(folder, name, info.st_mode & 0777, out); opened != 0) {
    return ErrnoStatus(opened);
  }
  int error = 0;
  std::string chunk(1 << 16, '\0');
  while (error == 0) {
    ssize_t got = ::read(in.fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    if (got == 0) {
      if (::fsync(out.out.fd) != 0) error = errno;
      break;
    }
    error = WriteAll(out.out.fd, std::string_view(chunk.data(), static_cast<size_t>(got)));
  }
  return CloseNewFile(out, folder, name, error);
}

// Writes `bytes` into `name` in `folder`, which must not exist yet, flushed to
// the disk unless `flush` is off, with the permission bits of the file
// `replaced` it is to replace; removes what it made when any step fails.
FileStatus WriteIntoNewFile(int folder, const Path& name, std::string_view bytes,
                            const Path& replaced, bool flush) {
  NewFile out;
  if (const int opened = OpenNewFile(folder, name, 0666, out); opened != 0) {
    return ErrnoStatus(opened);
  }
  int error = WriteAll(out.out.fd, bytes);
  if (error == 0) error = KeepReplacedPermissions(out.out.fd, folder, replaced);
  if (error == 0 && flush && ::fsync(out.out.fd) != 0) error = errno;
  return CloseNewFile(out, folder, name, error);
}

// The lock goes with the open file: closing it lets the next run go.
class DiskFolderLock : public FolderLock {
 public:
  explicit DiskFolderLock(int fd) : file_(fd) {}

 private:
  OwnedFd file_;
};

// A folder held open by its descriptor; each name is looked up in it.
class PosixWriteFolder : public WriteFolder {
 public:
  PosixWriteFolder(Path path, int fd, UnnamedFiles& unnamed)
      : path_(std::move(path)), fd_(fd), unnamed_(unnamed) {}

  const Path& path() const override { return path_; }

  std::unique_ptr<WriteFolder> OpenFolder(const Path& name, bool follow_link,
                                          FileStatus& status) override {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    const int fd = ::openat(fd_.fd, name.c_str(), flags);
    if (fd < 0) {
      const int error = errno;
      struct stat info {};
      if (!follow_link && (error == ELOOP || error == ENOTDIR) &&
          ::fstatat(fd_.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode)) {
        status = FileStatus::Link(ErrnoText(ELOOP));
      } else {
        status = ErrnoStatus(error);
      }
      return nullptr;
    }
    status = {};
    return std::make_unique<PosixWriteFolder>(path_ / name, fd, unnamed_);
  }

  FileStatus CreateFolder(const Path& name) override {
    if (::mkdirat(fd_.fd, name.c_str(), 0777) != 0) return ErrnoStatus(errno);
    return {};
  }

  FileStatus CopyFile(const Path& source, const Path& name, bool overwrite) override {
    if (!overwrite) return CopyIntoNewFile(source, fd_.fd, name);
    const Path temporary = TemporaryPath(name);
    if (FileStatus copied = CopyIntoNewFile(source, fd_.fd, temporary); !copied.ok()) {
      return copied;
    }
    return ReplaceWithTemporary(temporary, name, true);
  }

  FileStatus WriteWholeFile(const Path& name, std::string_view bytes) override {
    return WriteReplacing(name, bytes, true);
  }

  FileStatus WriteFileUnsynced(const Path& name, std::string_view bytes) override {
    return WriteReplacing(name, bytes, false);
  }

  std::unique_ptr<ReportFile> OpenReportFile(const Path& name, FileStatus& status) override {
    NewFile made;
    if (const int opened = OpenNewFile(fd_.fd, name, 0666, made); opened != 0) {
      status = ErrnoStatus(opened);
      return nullptr;
    }
    std::FILE* file = ::fdopen(made.out.fd, "wb");
    if (file == nullptr) {
      status = FileStatus::Failed(ErrnoText(errno));
      if (made.named) ::unlinkat(fd_.fd, name.c_str(), 0);
      return nullptr;
    }
    made.out.Release();  // the stream owns it now
    status = {};
    return disk_system::MakeReportFile(file, path_ / name, made.named, unnamed_);
  }

  FileStatus RenameFile(const Path& from, const Path& to) override {
    if (const int unnamed = unnamed_.Take(path_ / from); unnamed >= 0) {
      // Named now, a moment before the rename: whatever took the name
      // meanwhile stays as it is, and the rename fails.
      OwnedFd file(unnamed);
      bool named = false;
      if (const int error = NameNewFile(file.fd, named, fd_.fd, from); error != 0) {
        return ErrnoStatus(error);
      }
      if (const int error = KeepReplacedPermissions(file.fd, fd_.fd, to); error != 0) {
        return ErrnoStatus(error);
      }
      return RenameInPlace(from, to);
    }
    // The bits go onto the file opened without following a link: one put at
    // `from` meanwhile is refused, and what it points to keeps its own bits. A
    // file the umask left write-only is opened for writing, which changes nothing.
    OwnedFd file(::openat(fd_.fd, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.ok() && errno == EACCES) {
      file.fd = ::openat(fd_.fd, from.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (!file.ok()) return ErrnoStatus(errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return ErrnoStatus(errno);
    if (!S_ISREG(info.st_mode)) return FileStatus::Failed("not a regular file");
    if (const int error = KeepReplacedPermissions(file.fd, fd_.fd, to); error != 0) {
      return ErrnoStatus(error);
    }
    return RenameInPlace(from, to);
  }

  void FlushFolder() override { (void)::fsync(fd_.fd); }

  FileStatus LinkFile(const Path& existing, const Path& link) override {
    if (::linkat(fd_.fd, existing.c_str(), fd_.fd, link.c_str(), 0) != 0) {
      return ErrnoStatus(errno);
    }
    return {};
  }

  void RemoveFile(const Path& name) override {
    // A file kept without a name has none to remove: what stands there is another's.
    if (const int unnamed = unnamed_.Take(path_ / name); unnamed >= 0) {
      ::close(unnamed);
      return;
    }
    (void)::unlinkat(fd_.fd, name.c_str(), 0);
  }

  void RemoveStaleTemporariesAmong(const std::vector<Path>& names) override {
    for (const Path& name : names) {
      // The entry itself goes, never what a link of that name points to.
      if (const auto owner = TemporaryOwner(name); owner && !ProcessRuns(*owner)) {
        (void)::unlinkat(fd_.fd, name.c_str(), 0);
      }
    }
  }

  void RemoveStaleTemporaries() override {
    const int listed = ::openat(fd_.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* directory = ::fdopendir(listed);
    if (directory == nullptr) {
      ::close(listed);
      return;
    }
    while (const dirent* entry = ::readdir(directory)) {
      if (entry->d_type == DT_DIR) continue;
      if (const auto owner = TemporaryOwner(entry->d_name); owner && !ProcessRuns(*owner)) {
        // The entry itself goes, never what a link of that name points to.
        (void)::unlinkat(dirfd(directory), entry->d_name, 0);
      }
    }
    ::closedir(directory);
  }

  std::unique_ptr<FolderLock> LockFolder(FileStatus& status) override {
    // O_NONBLOCK: a FIFO put there must not hang the run before it is refused.
    OwnedFd file(::openat(fd_.fd, kFolderLockName,
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.ok()) {
      status = ErrnoStatus(errno);
      return nullptr;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
      status = ErrnoStatus(errno);
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      status = FileStatus::Failed("not a regular file");
      return nullptr;
    }
    // flock, not fcntl: its lock belongs to the open file, so that two runs in
    // one process (two windows' runs) exclude each other too.
    while (::flock(file.fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        status = ErrnoStatus(errno);
        return nullptr;
      }
    }
    status = {};
    return std::make_unique<DiskFolderLock>(file.Release());
  }

 private:
  // A whole new file at a temporary beside `name` replaces it in one rename,
  // so that an older file stays whole until the new one is.
  FileStatus WriteReplacing(const Path& name, std::string_view bytes, bool flush) {
    const Path temporary = TemporaryPath(name);
    if (FileStatus written = WriteIntoNewFile(fd_.fd, temporary, bytes, name, flush);
        !written.ok()) {
      return written;
    }
    return ReplaceWithTemporary(temporary, name, flush);
  }

  FileStatus ReplaceWithTemporary(const Path& temporary, const Path& name, bool flush) {
    FileStatus renamed = RenameInPlace(temporary, name);
    if (!renamed.ok()) {
      RemoveFile(temporary);
      return renamed;
    }
    if (flush) FlushFolder();
    return renamed;
  }

  // The rename alone, keeping the permission bits the file has.
  FileStatus RenameInPlace(const Path& from, const Path& to) {
    if (::renameat(fd_.fd, from.c_str(), fd_.fd, to.c_str()) != 0) return ErrnoStatus(errno);
    return {};
  }

  Path path_;
  OwnedFd fd_;
  UnnamedFiles& unnamed_;
};

}  // namespace

namespace disk_system {

bool IsHiddenFolder(const fs::directory_entry& entry, const Path& name) {
  (void)entry;
  return !name.empty() && name.native()[0] == '.';
}

std::unique_ptr<WriteFolder> OpenFolderByPath(const Path& path, UnnamedFiles& unnamed,
                                              FileStatus& status) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    status = ErrnoStatus(errno);
    return nullptr;
  }
  status = {};
  return std::make_unique<PosixWriteFolder>(path, fd, unnamed);
}

}  // namespace disk_system

UnnamedFiles::~UnnamedFiles() {
  for (const auto& [path, fd] : files_) ::close(fd);
}

void UnnamedFiles::Keep(const Path& path, int fd) {
  const std::lock_guard lock(mutex_);
  const auto [kept, added] = files_.try_emplace(path, fd);
  if (added) return;
  ::close(kept->second);  // a report of that name closed twice: the later one counts
  kept->second = fd;
}

int UnnamedFiles::Take(const Path& path) {
  const std::lock_guard lock(mutex_);
  const auto found = files_.find(path);
  if (found == files_.end()) return -1;
  const int fd = found->second;
  files_.erase(found);
  return fd;
}

bool DiskFileServices::IsFile(const Path& path) {
  if (path.empty()) return false;
  std::error_code error;
  return fs::exists(path, error) && !fs::is_directory(path, error);
}

Listing DiskFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
  return ListFolder(folder, FolderQuery{{extension}});
}

namespace {

bool EndsWithAny(std::string_view name, const std::vector<std::string_view>& extensions) {
  return std::any_of(extensions.begin(), extensions.end(), [name](std::string_view extension) {
    return EndsWithIgnoringCase(name, extension);
  });
}

}  // namespace

// One pass over the folder finds its files, its subfolders and its
// temporaries together: listing a folder of 20,000 names takes the system
// some 20 ms, a sixth of a run over it. The directory's own word on each
// entry's type (d_type) spares a stat per file; only a link, or an entry of a
// file system that does not say, is looked up, and a link counts as what it
// points to.
Listing DiskFileServices::ListFolder(const Path& folder, const FolderQuery& query) {
  Listing listing;
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) {
    listing.status = FileStatus::Failed(ErrnoText(errno));
    return listing;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      if (errno != 0) listing.status = FileStatus::Failed(ErrnoText(errno));
      break;
    }
    const std::string_view name = entry->d_name;
    if (name[0] == '.') {
      // The temporaries a run makes are hidden; "." and ".." are no temporaries.
      if (query.temporaries && entry->d_type != DT_DIR && TemporaryOwner(Path(name))) {
        listing.temporaries.emplace_back(name);
      }
      continue;
    }
    const bool matches = EndsWithAny(name, query.extensions);
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN && (matches || query.subfolders)) {
      struct stat own {};
      if (::fstatat(dirfd(directory), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(own.st_mode)   ? DT_DIR
               : S_ISLNK(own.st_mode) ? DT_LNK
               : S_ISREG(own.st_mode) ? DT_REG
                                      : DT_FIFO;
      } else if (errno != ENOENT && matches) {
        listing.unexamined.push_back({Path(name), ErrnoText(errno)});
        continue;
      }
    }
    // A link to a folder is never entered: it could lead back up the tree.
    if (type == DT_DIR) {
      if (query.subfolders) listing.subfolders.emplace_back(name);
      continue;
    }
    if (!matches) continue;
    bool regular = type == DT_REG;
    if (type == DT_LNK) {
      struct stat found {};
      if (::fstatat(dirfd(directory), entry->d_name, &found, 0) == 0) {
        regular = S_ISREG(found.st_mode);
      } else if (errno != ENOENT && errno != ENOTDIR) {
        listing.unexamined.push_back({Path(name), ErrnoText(errno)});
        continue;
      }
    }
    if (regular) listing.names.emplace_back(name);
  }
  ::closedir(directory);
  listing.temporaries_listed = query.temporaries && listing.status.ok();
  SortListing(listing.names);
  SortListing(listing.subfolders);
  return listing;
}

namespace {

// The files one thread opened ahead of its reads, by path, in the order it
// asked for them. Each thread keeps its own list of those it holds, so that a
// read looks up nothing shared and takes no lock.
class DiskPrefetched;
thread_local std::vector<DiskPrefetched*> held_prefetches;

// Reads that had to wait for the disk, on this thread.
thread_local std::uint64_t thread_cache_misses = 0;

// The descriptors the prefetches of the whole process hold. They keep to a
// quarter of the process's limit, so that however many workers prefetch,
// the reads, the reports and the rest of the program still have theirs.
std::atomic<std::uint64_t> prefetched_descriptors{0};

std::uint64_t MostPrefetchDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
  return static_cast<std::uint64_t>(limit.rlim_cur) / 4;
}

class DiskPrefetched final : public PrefetchedFiles {
 public:
  // The notes are told, once the batch is done, that each of its reads found
  // its file in the cache, if they did.
  DiskPrefetched(const DiskFileServices& owner, ReadCacheNotes& notes)
      : owner_(owner),
        notes_(notes),
        misses_before_(thread_cache_misses),
        most_descriptors_(MostPrefetchDescriptors()) {
    held_prefetches.push_back(this);
  }
  DiskPrefetched(const DiskPrefetched&) = delete;
  DiskPrefetched& operator=(const DiskPrefetched&) = delete;
  ~DiskPrefetched() override {
    for (const auto& [path, fd] : files_) {
      if (fd < 0) continue;
      ::close(fd);
      --prefetched_descriptors;
    }
    std::erase(held_prefetches, this);
    if (taken_ > 0 && thread_cache_misses == misses_before_) {
      notes_.cached.store(true, std::memory_order_relaxed);
    }
  }

  // Opens the file and starts its read; one that cannot be opened, or finds
  // the process's prefetches holding all they may, is left to its read.
  void Add(const Path& path) {
    // Made before the open, so that a failed allocation leaves no descriptor behind.
    auto& [held_path, fd] = files_.emplace_back(path, -1);
    if (prefetched_descriptors.fetch_add(1) >= most_descriptors_) {
      --prefetched_descriptors;
      return;
    }
    fd = OpenSource(held_path);
    if (fd < 0) {
      --prefetched_descriptors;
      return;
    }
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  }

  // The descriptor opened for `path` by `owner`, handed over; -1 when there is none.
  static int Take(const DiskFileServices& owner, const Path& path) {
    for (DiskPrefetched* held : held_prefetches) {
      if (&held->owner_ != &owner) continue;
      if (const int fd = held->TakeOwn(path); fd >= 0) return fd;
    }
    return -1;
  }

 private:
  // The reads come in the order of the prefetch, so the next one is looked at first.
  int TakeOwn(const Path& path) {
    for (size_t looked = 0; looked < files_.size(); ++looked) {
      auto& [held_path, fd] = files_[(next_ + looked) % files_.size()];
      if (fd < 0 || held_path.native() != path.native()) continue;
      next_ = (next_ + looked + 1) % files_.size();
      ++taken_;
      --prefetched_descriptors;
      return std::exchange(fd, -1);
    }
    return -1;
  }

  const DiskFileServices& owner_;
  ReadCacheNotes& notes_;
  const std::uint64_t misses_before_;
  const std::uint64_t most_descriptors_;
  std::vector<std::pair<Path, int>> files_;
  size_t next_ = 0;
  size_t taken_ = 0;
};

// Reads into `bytes` from the file's offset, as read does. The first read of
// a file asks for bytes already in the cache only (RWF_NOWAIT), which costs
// nothing more when they are there; when they are not, the miss is counted,
// and the read waits for them as any read would.
ssize_t ReadNoting(int fd, char* bytes, size_t size, bool first, ReadCacheNotes& notes) {
  if (!first) return ::read(fd, bytes, size);
  ssize_t got = -1;
  if (!notes.untold.load(std::memory_order_relaxed)) {
    iovec into{bytes, size};
    got = ::preadv2(fd, &into, 1, -1, RWF_NOWAIT);
    if (got == static_cast<ssize_t>(size)) return got;
    if (got < 0 && errno != EAGAIN) {
      // A failure of the read itself, which the caller answers as read's own.
      if (errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS) return got;
      notes.untold.store(true, std::memory_order_relaxed);
    }
  }
  ++thread_cache_misses;
  if (notes.cached.load(std::memory_order_relaxed)) {
    notes.cached.store(false, std::memory_order_relaxed);
  }
  return got > 0 ? got : ::read(fd, bytes, size);
}

}  // namespace

// WILLNEED starts the read of the whole file and returns at once. A file that
// cannot be opened is left to its read, which then fails as it would have.
// While the reads find their files in the cache, nothing is asked: the next
// read that misses it has prefetches made again.
std::unique_ptr<PrefetchedFiles> DiskFileServices::PrefetchFiles(const Path& folder,
                                                                 std::span<const Path> names) {
  if (cache_notes_.cached.load(std::memory_order_relaxed)) return nullptr;
  auto prefetched = std::make_unique<DiskPrefetched>(*this, cache_notes_);
  for (const Path& name : names) prefetched->Add(folder / name);
  return prefetched;
}

// The file is read up to the size it had when the read began (its fstat):
// one that grows meanwhile must not hold the run or its memory. A file the
// thread's prefetch opened is read through that descriptor.
FileStatus DiskFileServices::ReadWholeFile(const Path& path, std::string& contents,
                                           std::uint64_t largest, ReadRoom* room) {
  // The bytes go over what the buffer held, so that its resizing fills with
  // zeros only what it grows by, not every byte that the read then replaces.
  auto failed = [&contents](FileStatus status) {
    contents.clear();
    return status;
  };
  OwnedFd fd(DiskPrefetched::Take(*this, path));
  if (!fd.ok()) fd.fd = OpenSource(path);
  if (!fd.ok()) return failed(ErrnoStatus(errno));
  struct stat info {};
  if (::fstat(fd.fd, &info) != 0) return failed(ErrnoStatus(errno));
  if (!S_ISREG(info.st_mode)) return failed(FileStatus::Failed("not a regular file"));
  const auto total = static_cast<std::uint64_t>(info.st_size);
  if (FileStatus admitted = AdmitRead(total, largest, room); !admitted.ok()) {
    return failed(std::move(admitted));
  }
  contents.resize(static_cast<size_t>(total));
  size_t used = 0;
  for (bool first = true; used < contents.size(); first = false) {
    ssize_t got =
        ReadNoting(fd.fd, contents.data() + used, contents.size() - used, first, cache_notes_);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      contents.clear();
      return FileStatus::Failed(ErrnoText(error));
    }
    if (got == 0) break;  // the file shrank meanwhile
    used += static_cast<size_t>(got);
  }
  contents.resize(used);
  return {};
}

FileStatus DiskFileServices::SyncWrittenFiles(const std::vector<Path>& folders) {
  // One syncfs puts every file and folder entry of a file system on the disk;
  // an fsync of each file would wait for the journal once per file.
  std::vector<dev_t> synced;
  for (const Path& folder : folders) {
    OwnedFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status;
    if (!fd.ok() || ::fstat(fd.fd, &status) != 0) return ErrnoStatus(errno);
    if (std::find(synced.begin(), synced.end(), status.st_dev) != synced.end()) continue;
    if (::syncfs(fd.fd) != 0) return ErrnoStatus(errno);
    synced.push_back(status.st_dev);
  }
  return {};
}

}  // namespace colvane
