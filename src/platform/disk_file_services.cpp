// The real file services. Reading uses the system's own calls so that one file
// costs one open, one size query and as few reads as its size needs.
#include "platform/disk_file_services.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/temporary_name.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h makes CopyFile a macro for CopyFileA; the member of that name is meant here.
#undef CopyFile

#include "platform/windows_paths.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace colvane {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

#ifdef _WIN32
FileStatus LastWindowsError() {
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return FileStatus::NotFound(WindowsErrorText(error));
  }
  return FileStatus::Failed(WindowsErrorText(error));
}

// Closes the handle when the scope is left, by any path.
struct OwnedHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE h) : handle(h) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  bool ok() const { return handle != INVALID_HANDLE_VALUE; }
  HANDLE Release() {
    HANDLE h = handle;
    handle = INVALID_HANDLE_VALUE;
    return h;
  }
};

// Other programs may read, write, rename or delete the file meanwhile, as
// they could while the IDE has it open.
HANDLE OpenSource(const Path& path) {
  return CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// A new file, never one that exists under that name (a link included).
HANDLE CreateNewFile(const Path& path) {
  return CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}
// A copy in Error_files is the run's own file: one made read-only (by
// a checkout, or by a copy of an earlier version) would refuse its replacement.
void ClearReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}
#else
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

// A new file, never one that exists under that name: O_NOFOLLOW with O_EXCL
// refuses a link standing there, dangling or not. `mode` less the umask; 0666
// is what any new file has.
int CreateNewFile(const Path& path, mode_t mode = 0666) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Gives the open file the permission bits of the regular file `replaced`, if
// one stands there: a report or an export someone made read-only stays so.
// Through the descriptor, so that whatever takes the file's name meanwhile
// (a link to someone's private file) keeps its own bits.
int KeepReplacedPermissions(int fd, const Path& replaced) {
  struct stat old {};
  if (::lstat(replaced.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return 0;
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

#ifdef O_TMPFILE
std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
#endif

// Opens the new file that is to be `path`, with `mode` less the umask; 0, or
// the errno of the failure. A name that is taken (by a link too) is refused.
int OpenNewFile(const Path& path, mode_t mode, NewFile& made) {
#ifdef O_TMPFILE
  struct stat taken {};
  if (::lstat(path.c_str(), &taken) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  const Path folder = path.parent_path();
  const int fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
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
#endif
  made.out.fd = CreateNewFile(path, mode);
  if (!made.out.ok()) return errno;
  made.named = true;
  return 0;
}

// Gives the complete file its name; 0, or the errno of the failure (EEXIST
// when something took the name meanwhile, which stays as it is).
int NameNewFile(int fd, bool& named, const Path& path) {
#ifdef O_TMPFILE
  if (named) return 0;
  if (::linkat(AT_FDCWD, ProcFdPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return errno;
  }
  named = true;
#else
  (void)fd;
  (void)named;
  (void)path;
#endif
  return 0;
}

// Names and closes a file that OpenNewFile made when nothing failed (`error`
// is 0); removes what it named otherwise.
FileStatus CloseNewFile(NewFile& made, const Path& path, int error) {
  if (error == 0) error = NameNewFile(made.out.fd, made.named, path);
  if (::close(made.out.Release()) != 0 && error == 0) error = errno;
  if (error == 0) return {};
  if (made.named) ::unlink(path.c_str());
  return FileStatus::Failed(ErrnoText(error));
}
#endif

// A size that no read can take: the run goes on without the file.
FileStatus TooLarge(std::uint64_t size, std::uint64_t largest) {
  return FileStatus::Failed("it is " + std::to_string(size) + " bytes, larger than the " +
                            std::to_string(largest) + " bytes a source may have");
}

template <typename String>
bool EndsWithIgnoringCase(const String& name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  auto tail = name.end() - static_cast<std::ptrdiff_t>(extension.size());
  for (char wanted : extension) {
    auto have = *tail++;
    auto fold = [](auto c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    if (fold(have) != fold(static_cast<decltype(have)>(wanted))) return false;
  }
  return true;
}

// The C library need not set errno for a failed write; "Success" would then
// stand in the user's message.
std::string WriteErrorText(int error) { return error != 0 ? ErrnoText(error) : "write error"; }

FileStatus SyncToDisk(std::FILE* file) {
#ifdef _WIN32
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
    return LastWindowsError();
  }
#else
  if (::fsync(fileno(file)) != 0) return FileStatus::Failed(ErrnoText(errno));
#endif
  return {};
}

class DiskReportFile : public ReportFile {
 public:
  // A file without a name yet (`named` false) is handed to `keep` once it is
  // whole, with the name it is to have, instead of being named at its close.
  using Keep = std::function<void(const Path&, int)>;
  explicit DiskReportFile(std::FILE* file, Path path = {}, bool named = true, Keep keep = {})
      : file_(file), path_(std::move(path)), named_(named), keep_(std::move(keep)) {}
  ~DiskReportFile() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  FileStatus WriteReportLine(std::string_view text) override {
    if (file_ == nullptr) return FileStatus::Failed("the file is closed");
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
        std::fwrite("\r\n", 1, 2, file_) != 2) {
      return FileStatus::Failed(WriteErrorText(errno));
    }
    return {};
  }

  FileStatus SyncReportFile() override {
    if (file_ == nullptr) return FileStatus::Failed("the file is closed");
    errno = 0;
    if (std::fflush(file_) != 0) return FileStatus::Failed(WriteErrorText(errno));
    return SyncToDisk(file_);
  }

  // Flushed to the disk before it is closed, so that once it is renamed into
  // place a power loss leaves this report or the earlier one, never an empty file.
  FileStatus CloseReportFile() override {
    if (file_ == nullptr) return FileStatus::Failed("the file is closed");
    std::FILE* file = std::exchange(file_, nullptr);
    errno = 0;
    if (std::fflush(file) != 0) {
      const int flush_error = errno;
      std::fclose(file);
      return FileStatus::Failed(WriteErrorText(flush_error));
    }
    FileStatus synced = SyncToDisk(file);
#ifndef _WIN32
    if (synced.ok() && !named_) {
      const int kept = ::fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
      if (kept < 0) {
        synced = FileStatus::Failed(ErrnoText(errno));
      } else {
        keep_(path_, kept);
      }
    }
#endif
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    const int close_error = errno;
    if (!synced.ok()) return synced;
    if (!closed) return FileStatus::Failed(WriteErrorText(close_error));
    return {};
  }

 private:
  std::FILE* file_;
  Path path_;
  bool named_;
  Keep keep_;
};

// Copies the source into `destination`, which must not exist yet; removes
// what it made when any step fails.
FileStatus CopyIntoNewFile(const Path& source, const Path& destination) {
#ifdef _WIN32
  OwnedHandle in(OpenSource(source));
  if (!in.ok()) return LastWindowsError();
  if (GetFileType(in.handle) != FILE_TYPE_DISK) return FileStatus::Failed("not a regular file");
  OwnedHandle out(CreateNewFile(destination));
  if (!out.ok()) return LastWindowsError();
  FileStatus status;
  std::string chunk(1 << 16, '\0');
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.handle, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      status = LastWindowsError();
      break;
    }
    if (got == 0) {
      if (!FlushFileBuffers(out.handle)) status = LastWindowsError();
      break;
    }
    DWORD put = 0;
    if (!WriteFile(out.handle, chunk.data(), got, &put, nullptr) || put != got) {
      status = LastWindowsError();
      break;
    }
  }
  CloseHandle(out.Release());
  if (!status.ok()) DeleteFileW(SystemPath(destination).c_str());
  return status;
#else
  OwnedFd in(OpenSource(source));
  if (!in.ok()) return ErrnoStatus(errno);
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return ErrnoStatus(errno);
  if (!S_ISREG(info.st_mode)) return FileStatus::Failed("not a regular file");
  // The copy is as private as its source: its permission bits less the umask.
  NewFile out;
  if (const int opened = OpenNewFile(destination, info.st_mode & 0777, out); opened != 0) {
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
  return CloseNewFile(out, destination, error);
#endif
}

}  // namespace

FileStatus DiskFileServices::CheckFolder(const Path& path) {
  if (path.empty()) return FileStatus::NotFound(ErrnoText(ENOENT));
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) {
    return FileStatus::NotFound(error ? error.message() : ErrnoText(ENOENT));
  }
  if (error) return FileStatus::Failed(error.message());
  if (!fs::is_directory(status)) return FileStatus::Failed(ErrnoText(ENOTDIR));
  return {};
}

bool DiskFileServices::IsLink(const Path& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
#endif
}

bool DiskFileServices::IsFile(const Path& path) {
  if (path.empty()) return false;
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
  std::error_code error;
  return fs::exists(path, error) && !fs::is_directory(path, error);
#endif
}

#ifdef _WIN32
namespace {

// What a link in the listing stands for. The listing gives the link's own
// attributes; the file it names decides whether it is read.
enum class LinkTarget { File, NoFile, Unknown };

LinkTarget ExamineLink(const std::wstring& path, std::string& reason) {
  HANDLE target =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return LinkTarget::NoFile;
    reason = WindowsErrorText(error);
    return LinkTarget::Unknown;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(target, &info) != 0;
  if (!known) reason = WindowsErrorText(GetLastError());
  CloseHandle(target);
  if (!known) return LinkTarget::Unknown;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? LinkTarget::NoFile
                                                                 : LinkTarget::File;
}

}  // namespace

// The listing's own attributes tell folders, hidden and system files apart, so
// that no name needs a call of its own, however long the folder's path.
Listing DiskFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
  Listing listing;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(SystemPath(folder / L"*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) listing.status = LastWindowsError();
    return listing;
  }
  do {
    Path name = found.cFileName;
    if (!EndsWithIgnoringCase(name.native(), extension)) continue;
    const DWORD attributes = found.dwFileAttributes;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) !=
        0) {
      continue;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      std::string reason;
      const LinkTarget target = ExamineLink(SystemPath(folder / name), reason);
      if (target == LinkTarget::NoFile) continue;
      if (target == LinkTarget::Unknown) {
        listing.unexamined.push_back({std::move(name), std::move(reason)});
        continue;
      }
    }
    listing.names.push_back(std::move(name));
  } while (FindNextFileW(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) listing.status = LastWindowsError();
  FindClose(search);
  SortListing(listing.names);
  return listing;
}
#else
// The directory's own word on each entry's type (d_type) spares a stat per
// file; only a link, or an entry of a file system that does not say, is
// looked up, and a link counts as what it points to.
Listing DiskFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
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
    if (name[0] == '.' || !EndsWithIgnoringCase(name, extension)) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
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
  SortListing(listing.names);
  return listing;
}
#endif

namespace {

// Hidden as the system's file manager has it: a dot-name on POSIX, the hidden
// or system attribute on Windows.
bool IsHiddenFolder(const fs::directory_entry& entry, const Path& name) {
#ifdef _WIN32
  (void)name;
  const DWORD attributes = GetFileAttributesW(SystemPath(entry.path()).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
  (void)entry;
  return !name.empty() && name.native()[0] == '.';
#endif
}

}  // namespace

Listing DiskFileServices::ListSubfolders(const Path& folder) {
  Listing listing;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    Path name = entry.path().filename();
    std::error_code status_error;
    if (entry.is_symlink(status_error) || !entry.is_directory(status_error)) continue;
    if (IsHiddenFolder(entry, name)) continue;
    listing.names.push_back(std::move(name));
  }
  if (error) listing.status = FileStatus::Failed(error.message());
  SortListing(listing.names);
  return listing;
}

// The file is read up to the size it had when it was opened: one that grows
// meanwhile must not hold the run or its memory.
FileStatus DiskFileServices::ReadWholeFile(const Path& path, std::string& contents,
                                           std::uint64_t largest) {
  contents.clear();
#ifdef _WIN32
  OwnedHandle file(OpenSource(path));
  if (!file.ok()) return LastWindowsError();
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return FileStatus::Failed("not a regular file");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle, &size)) return LastWindowsError();
  const auto total = static_cast<std::uint64_t>(size.QuadPart);
  if (total > largest) return TooLarge(total, largest);
  contents.resize(static_cast<size_t>(total));
  size_t used = 0;
  while (used < contents.size()) {
    size_t room = contents.size() - used;
    DWORD want = room < (1u << 30) ? static_cast<DWORD>(room) : (1u << 30);
    DWORD got = 0;
    if (!ReadFile(file.handle, contents.data() + used, want, &got, nullptr)) {
      contents.clear();
      return LastWindowsError();
    }
    if (got == 0) break;  // the file shrank meanwhile
    used += got;
  }
  contents.resize(used);
  return {};
#else
  OwnedFd fd(OpenSource(path));
  if (!fd.ok()) return ErrnoStatus(errno);
  struct stat info {};
  if (::fstat(fd.fd, &info) != 0) return ErrnoStatus(errno);
  if (!S_ISREG(info.st_mode)) return FileStatus::Failed("not a regular file");
  const auto total = static_cast<std::uint64_t>(info.st_size);
  if (total > largest) return TooLarge(total, largest);
  contents.resize(static_cast<size_t>(total));
  size_t used = 0;
  while (used < contents.size()) {
    ssize_t got = ::read(fd.fd, contents.data() + used, contents.size() - used);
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
#endif
}

FileStatus DiskFileServices::CreateFolder(const Path& path) {
#ifdef _WIN32
  if (!CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return LastWindowsError();
  return {};
#else
  std::error_code error;
  if (fs::create_directory(path, error)) return {};
  if (error) return FileStatus::Failed(error.message());
  return FileStatus::Failed(std::make_error_code(std::errc::file_exists).message());
#endif
}

namespace {

// Writes `bytes` into `destination`, which must not exist yet, flushed to the
// disk, with the permission bits of the file it is to replace; removes what it
// made when any step fails.
FileStatus WriteIntoNewFile(const Path& destination, std::string_view bytes, const Path& replaced,
                            bool flush = true) {
#ifdef _WIN32
  OwnedHandle out(CreateNewFile(destination));
  if (!out.ok()) return LastWindowsError();
  FileStatus status;
  for (size_t done = 0; done < bytes.size() && status.ok();) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(out.handle, bytes.data() + done, want, &put, nullptr))
      status = LastWindowsError();
    done += put;
  }
  // Windows has no call that puts many files on the disk at once: each one is flushed here.
  (void)flush;
  if (status.ok() && !FlushFileBuffers(out.handle)) status = LastWindowsError();
  CloseHandle(out.Release());
  if (!status.ok()) DeleteFileW(SystemPath(destination).c_str());
  (void)replaced;
  return status;
#else
  NewFile out;
  if (const int opened = OpenNewFile(destination, 0666, out); opened != 0) {
    return ErrnoStatus(opened);
  }
  int error = WriteAll(out.out.fd, bytes);
  if (error == 0) error = KeepReplacedPermissions(out.out.fd, replaced);
  if (error == 0 && flush && ::fsync(out.out.fd) != 0) error = errno;
  return CloseNewFile(out, destination, error);
#endif
}

}  // namespace

// A whole new file at a temporary beside `destination` replaces it in one
// rename, so that an older file stays whole until the new one is.
FileStatus DiskFileServices::ReplaceWithTemporary(const Path& temporary, const Path& destination,
                                                  bool flush) {
#ifdef _WIN32
  ClearReadOnly(SystemPath(destination));
#endif
  FileStatus renamed = RenameInPlace(temporary, destination);
  if (!renamed.ok()) {
    RemoveFile(temporary);
    return renamed;
  }
  if (flush) FlushFolder(destination.parent_path());
  return renamed;
}

FileStatus DiskFileServices::CopyFile(const Path& source, const Path& destination, bool overwrite) {
  if (!overwrite) return CopyIntoNewFile(source, destination);
  const Path temporary = TemporaryPath(destination);
  if (FileStatus copied = CopyIntoNewFile(source, temporary); !copied.ok()) return copied;
  return ReplaceWithTemporary(temporary, destination);
}

FileStatus DiskFileServices::WriteWholeFile(const Path& path, std::string_view bytes) {
  const Path temporary = TemporaryPath(path);
  if (FileStatus written = WriteIntoNewFile(temporary, bytes, path); !written.ok()) {
    return written;
  }
  return ReplaceWithTemporary(temporary, path);
}

FileStatus DiskFileServices::WriteFileUnsynced(const Path& path, std::string_view bytes) {
  const Path temporary = TemporaryPath(path);
  if (FileStatus written = WriteIntoNewFile(temporary, bytes, path, false); !written.ok())
    return written;
  return ReplaceWithTemporary(temporary, path, false);
}

FileStatus DiskFileServices::SyncWrittenFiles(const std::vector<Path>& folders) {
#ifdef _WIN32
  // Each file was flushed as it was written, and each rename went through to the disk.
  (void)folders;
  return {};
#else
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
#endif
}

std::unique_ptr<ReportFile> DiskFileServices::OpenReportFile(const Path& path, FileStatus& status) {
#ifdef _WIN32
  OwnedHandle handle(CreateNewFile(path));
  if (!handle.ok()) {
    status = LastWindowsError();
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    status = FileStatus::Failed(ErrnoText(errno));
    DeleteFileW(SystemPath(path).c_str());
    return nullptr;
  }
  handle.Release();  // the descriptor owns it now
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    _close(fd);
    // The C library keeps the system's own code beside its errno.
    status = FileStatus::Failed(WindowsErrorText(_doserrno));
    RemoveFile(path);
    return nullptr;
  }
  status = {};
  return std::make_unique<DiskReportFile>(file);
#else
  NewFile made;
  if (const int opened = OpenNewFile(path, 0666, made); opened != 0) {
    status = ErrnoStatus(opened);
    return nullptr;
  }
  std::FILE* file = ::fdopen(made.out.fd, "wb");
  if (file == nullptr) {
    status = FileStatus::Failed(ErrnoText(errno));
    if (made.named) ::unlink(path.c_str());
    return nullptr;
  }
  made.out.Release();  // the stream owns it now
  status = {};
  return std::make_unique<DiskReportFile>(
      file, path, made.named, [this](const Path& name, int fd) { KeepUnnamed(name, fd); });
#endif
}

FileStatus DiskFileServices::RenameInPlace(const Path& from, const Path& to) {
#ifdef _WIN32
  // A plain rename refuses an existing target on Windows; this replaces it, and
  // returns only once the new name is on the disk. A file that another
  // program (a second run, a virus scanner) has open for a moment cannot be
  // replaced: a few tries let that moment pass; a file held open stays a failure.
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 10) {
      SetLastError(error);
      return LastWindowsError();
    }
    Sleep(20);
  }
#else
  if (::rename(from.c_str(), to.c_str()) != 0) return ErrnoStatus(errno);
  return {};
#endif
}

DiskFileServices::~DiskFileServices() {
#ifndef _WIN32
  for (const auto& [path, fd] : unnamed_) ::close(fd);
#endif
}

void DiskFileServices::KeepUnnamed(const Path& path, int fd) {
  const std::lock_guard lock(unnamed_mutex_);
  const auto [kept, added] = unnamed_.try_emplace(path, fd);
  if (added) return;
#ifndef _WIN32
  ::close(kept->second);  // a report of that name closed twice: the later one counts
#endif
  kept->second = fd;
}

int DiskFileServices::TakeUnnamed(const Path& path) {
  const std::lock_guard lock(unnamed_mutex_);
  const auto found = unnamed_.find(path);
  if (found == unnamed_.end()) return -1;
  const int fd = found->second;
  unnamed_.erase(found);
  return fd;
}

FileStatus DiskFileServices::RenameFile(const Path& from, const Path& to) {
#ifdef _WIN32
  // A read-only file refuses to be replaced. As on POSIX a report someone made
  // read-only is replaced all the same, and the new one is read-only in its
  // turn; when the rename fails, the old one gets its attribute back.
  const std::wstring target = SystemPath(to);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool read_only = attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (!read_only) return RenameInPlace(from, to);
  SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  const FileStatus renamed = RenameInPlace(from, to);
  const DWORD now = GetFileAttributesW(target.c_str());
  if (now != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(target.c_str(), now | FILE_ATTRIBUTE_READONLY);
  }
  return renamed;
#else
  if (const int unnamed = TakeUnnamed(from); unnamed >= 0) {
    // Named now, a moment before the rename: whatever took the name
    // meanwhile stays as it is, and the rename fails.
    OwnedFd file(unnamed);
    bool named = false;
    if (const int error = NameNewFile(file.fd, named, from); error != 0) return ErrnoStatus(error);
    if (const int error = KeepReplacedPermissions(file.fd, to); error != 0) {
      return ErrnoStatus(error);
    }
    return RenameInPlace(from, to);
  }
  // The bits go onto the file opened without following a link: one put at
  // `from` meanwhile is refused, and what it points to keeps its own bits. A
  // file the umask left write-only is opened for writing, which changes nothing.
  OwnedFd file(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.ok() && errno == EACCES) {
    file.fd = ::open(from.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (!file.ok()) return ErrnoStatus(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return ErrnoStatus(errno);
  if (!S_ISREG(info.st_mode)) return FileStatus::Failed("not a regular file");
  if (const int error = KeepReplacedPermissions(file.fd, to); error != 0) {
    return ErrnoStatus(error);
  }
  return RenameInPlace(from, to);
#endif
}

void DiskFileServices::FlushFolder(const Path& folder) {
#ifdef _WIN32
  // MoveFileExW with MOVEFILE_WRITE_THROUGH has put the names on the disk.
  (void)folder;
#else
  OwnedFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.ok()) (void)::fsync(fd.fd);
#endif
}

FileStatus DiskFileServices::LinkFile(const Path& existing, const Path& link) {
#ifdef _WIN32
  // A file another program holds open without sharing its deletion can be
  // neither replaced nor have a second name removed again: no second name then.
  OwnedHandle probe(CreateFileW(SystemPath(existing).c_str(), DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!probe.ok()) return LastWindowsError();
  CloseHandle(probe.Release());
  if (!CreateHardLinkW(SystemPath(link).c_str(), SystemPath(existing).c_str(), nullptr)) {
    return LastWindowsError();
  }
#else
  if (::link(existing.c_str(), link.c_str()) != 0) return ErrnoStatus(errno);
#endif
  return {};
}

void DiskFileServices::RemoveFile(const Path& path) {
#ifdef _WIN32
  // The run removes only its own files; the earlier report kept under a
  // second name is read-only when that report was.
  const std::wstring name = SystemPath(path);
  if (!DeleteFileW(name.c_str()) && GetLastError() == ERROR_ACCESS_DENIED) {
    ClearReadOnly(name);
    DeleteFileW(name.c_str());
  }
#else
  // A file kept without a name has none to remove: what stands there is another's.
  if (const int unnamed = TakeUnnamed(path); unnamed >= 0) {
    ::close(unnamed);
    return;
  }
  std::error_code error;
  fs::remove(path, error);
#endif
}

namespace {

// The lock goes with the open file: closing it lets the next run go.
#ifdef _WIN32
class DiskFolderLock : public FolderLock {
 public:
  explicit DiskFolderLock(HANDLE file) : file_(file) {}
  ~DiskFolderLock() override {
    OVERLAPPED whole{};
    UnlockFileEx(file_.handle, 0, 1, 0, &whole);
  }

 private:
  OwnedHandle file_;
};
#else
class DiskFolderLock : public FolderLock {
 public:
  explicit DiskFolderLock(int fd) : file_(fd) {}

 private:
  OwnedFd file_;
};
#endif

}  // namespace

std::unique_ptr<FolderLock> DiskFileServices::LockFolder(const Path& folder, FileStatus& status) {
  const Path path = folder / kFolderLockName;
#ifdef _WIN32
  // The reparse point itself is opened, never what it names, and refused.
  OwnedHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT,
                               nullptr));
  if (!file.ok()) {
    status = LastWindowsError();
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.handle, &info)) {
    status = LastWindowsError();
    return nullptr;
  }
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    status = FileStatus::Failed("not a regular file");
    return nullptr;
  }
  OVERLAPPED whole{};
  if (!LockFileEx(file.handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    status = LastWindowsError();
    return nullptr;
  }
  status = {};
  return std::make_unique<DiskFolderLock>(file.Release());
#else
  // O_NONBLOCK: a FIFO put there must not hang the run before it is refused.
  OwnedFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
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
#endif
}

namespace {

// Whether the process of that id still runs. Where the system cannot tell, it
// counts as running: its files stay.
bool ProcessRuns(std::uint64_t id) {
#ifdef _WIN32
  if (id > 0xFFFFFFFFu) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return !ended;
#else
  if (id == 0 || id > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return false;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

}  // namespace

void DiskFileServices::RemoveStaleTemporaries(const Path& folder) {
#ifdef _WIN32
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(SystemPath(folder / L"*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const Path name = found.cFileName;
    if (const auto owner = TemporaryOwner(name); owner && !ProcessRuns(*owner)) {
      DeleteFileW(SystemPath(folder / name).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
#else
  DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return;
  while (const dirent* entry = ::readdir(directory)) {
    if (entry->d_type == DT_DIR) continue;
    if (const auto owner = TemporaryOwner(entry->d_name); owner && !ProcessRuns(*owner)) {
      // The entry itself goes, never what a link of that name points to.
      (void)::unlinkat(dirfd(directory), entry->d_name, 0);
    }
  }
  ::closedir(directory);
#endif
}

}  // namespace colvane
