// The real file services. Reading uses the system's own calls so that one file
// costs one open, one size query and as few reads as its size needs.
#include "platform/disk_file_services.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h makes CopyFile a macro for CopyFileA; the member of that name is meant here.
#undef CopyFile
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace colvane {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

#ifdef _WIN32
// A Windows error in the words the same failure has on other systems ("No
// such file or directory"), as the std::filesystem calls report theirs; the
// system's own wording where there is no such match.
std::string WindowsErrorText(DWORD error) {
  return std::error_code(static_cast<int>(error), std::system_category())
      .default_error_condition()
      .message();
}

FileStatus LastWindowsError() { return FileStatus::Failed(WindowsErrorText(GetLastError())); }
#endif

bool EndsWithIgnoringCase(const Path::string_type& name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  auto tail = name.end() - static_cast<std::ptrdiff_t>(extension.size());
  for (char wanted : extension) {
    auto have = *tail++;
    auto fold = [](auto c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    if (fold(have) != fold(static_cast<decltype(have)>(wanted))) return false;
  }
  return true;
}

bool IsHidden(const fs::directory_entry& entry, const Path& name) {
#ifdef _WIN32
  (void)name;
  DWORD attributes = GetFileAttributesW(entry.path().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
  (void)entry;
  return !name.empty() && name.native()[0] == '.';
#endif
}

// The C library need not set errno for a failed write; "Success" would then
// stand in the user's message.
std::string WriteErrorText(int error) { return error != 0 ? ErrnoText(error) : "write error"; }

class DiskReportFile : public ReportFile {
 public:
  explicit DiskReportFile(std::FILE* file) : file_(file) {}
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

  FileStatus CloseReportFile() override {
    if (file_ == nullptr) return FileStatus::Failed("the file is closed");
    errno = 0;
    bool flushed = std::fflush(file_) == 0;
    int flush_error = errno;
    bool closed = std::fclose(file_) == 0;
    int close_error = errno;
    file_ = nullptr;
    if (!flushed) return FileStatus::Failed(WriteErrorText(flush_error));
    if (!closed) return FileStatus::Failed(WriteErrorText(close_error));
    return {};
  }

 private:
  std::FILE* file_;
};

}  // namespace

bool DiskFileServices::FolderExists(const Path& path) {
  if (path.empty()) return false;
  std::error_code error;
  return fs::is_directory(path, error);
}

Listing DiskFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
  Listing listing;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    Path name = entry.path().filename();
    if (!EndsWithIgnoringCase(name.native(), extension)) continue;
    std::error_code status_error;
    if (!entry.is_regular_file(status_error) || IsHidden(entry, name)) continue;
    listing.names.push_back(std::move(name));
  }
  if (error) listing.status = FileStatus::Failed(error.message());
  SortListing(listing.names);
  return listing;
}

Listing DiskFileServices::ListSubfolders(const Path& folder) {
  Listing listing;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    Path name = entry.path().filename();
    std::error_code status_error;
    if (entry.is_symlink(status_error) || !entry.is_directory(status_error)) continue;
    if (IsHidden(entry, name)) continue;
    listing.names.push_back(std::move(name));
  }
  if (error) listing.status = FileStatus::Failed(error.message());
  SortListing(listing.names);
  return listing;
}

FileStatus DiskFileServices::ReadWholeFile(const Path& path, std::string& contents) {
  contents.clear();
#ifdef _WIN32
  // Other programs may read, write, rename or delete the file meanwhile, as
  // they could while the IDE has it open.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastWindowsError();
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return FileStatus::Failed("not a regular file");
  }
  if (!GetFileSizeEx(file, &size)) {
    FileStatus status = LastWindowsError();
    CloseHandle(file);
    return status;
  }
  // One read usually does it; the loop copes with a file that grows meanwhile.
  size_t capacity = static_cast<size_t>(size.QuadPart) + 1;
  size_t used = 0;
  contents.resize(capacity);
  for (;;) {
    size_t room = capacity - used;
    DWORD want = room < (1u << 30) ? static_cast<DWORD>(room) : (1u << 30);
    DWORD got = 0;
    if (!ReadFile(file, contents.data() + used, want, &got, nullptr)) {
      FileStatus status = LastWindowsError();
      CloseHandle(file);
      contents.clear();
      return status;
    }
    if (got == 0) break;
    used += got;
    if (used == capacity) {
      capacity *= 2;
      contents.resize(capacity);
    }
  }
  CloseHandle(file);
  contents.resize(used);
  return {};
#else
  // O_NONBLOCK: a FIFO put in the file's place after the listing must not hang the run.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileStatus::Failed(ErrnoText(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return FileStatus::Failed(ErrnoText(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileStatus::Failed("not a regular file");
  }
  // One read usually does it; the loop copes with a file that grows meanwhile.
  size_t capacity = static_cast<size_t>(info.st_size) + 1;
  size_t used = 0;
  contents.resize(capacity);
  for (;;) {
    ssize_t got = ::read(fd, contents.data() + used, capacity - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      contents.clear();
      return FileStatus::Failed(ErrnoText(error));
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
    if (used == capacity) {
      capacity *= 2;
      contents.resize(capacity);
    }
  }
  ::close(fd);
  contents.resize(used);
  return {};
#endif
}

FileStatus DiskFileServices::CreateFolder(const Path& path) {
  std::error_code error;
  if (fs::create_directory(path, error)) return {};
  if (error) return FileStatus::Failed(error.message());
  return FileStatus::Failed(std::make_error_code(std::errc::file_exists).message());
}

FileStatus DiskFileServices::CopyFile(const Path& source, const Path& destination, bool overwrite) {
#ifdef _WIN32
  // CopyFileW reads the source with others' handles still open on it, and
  // replaces the destination in one call.
  if (!CopyFileW(source.c_str(), destination.c_str(), overwrite ? FALSE : TRUE)) {
    return LastWindowsError();
  }
  return {};
#else
  std::error_code error;
  auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  fs::copy_file(source, destination, options, error);
  if (error) return FileStatus::Failed(error.message());
  return {};
#endif
}

namespace {

// A name beside `path` that no other file has yet: hidden, so that a listing
// never takes it for a source, and different on every call.
Path TemporaryBeside(const Path& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  Path::string_type name = path.filename().native();
  const std::string tail = ".colvane-" + std::to_string(stamp % 1000000007) + "-" +
                           std::to_string(counter++) + "-" + std::to_string(attempt);
  name.insert(name.begin(), Path::value_type('.'));
  name.append(tail.begin(), tail.end());
  return path.parent_path() / name;
}

}  // namespace

FileStatus DiskFileServices::WriteWholeFile(const Path& path, std::string_view bytes) {
  for (unsigned attempt = 0;; ++attempt) {
    const Path temporary = TemporaryBeside(path, attempt);
#ifdef _WIN32
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS && attempt < 100) continue;
      return LastWindowsError();
    }
    FileStatus status;
    for (size_t done = 0; done < bytes.size() && status.ok();) {
      const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
      DWORD wrote = 0;
      if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr)) {
        status = LastWindowsError();
      }
      done += wrote;
    }
    if (status.ok() && !FlushFileBuffers(file)) status = LastWindowsError();
    CloseHandle(file);
#else
    // O_EXCL refuses whatever stands at the name, a link included.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      return FileStatus::Failed(ErrnoText(errno));
    }
    FileStatus status;
    for (size_t done = 0; done < bytes.size() && status.ok();) {
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote < 0) {
        if (errno != EINTR) status = FileStatus::Failed(ErrnoText(errno));
        continue;
      }
      done += static_cast<size_t>(wrote);
    }
    if (status.ok() && ::fsync(fd) != 0) status = FileStatus::Failed(ErrnoText(errno));
    if (::close(fd) != 0 && status.ok()) status = FileStatus::Failed(ErrnoText(errno));
#endif
    if (status.ok()) status = RenameFile(temporary, path);
    if (!status.ok()) RemoveFile(temporary);
    return status;
  }
}

std::unique_ptr<ReportFile> DiskFileServices::OpenReportFile(const Path& path, FileStatus& status) {
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
  if (file == nullptr) {
    status = FileStatus::Failed(ErrnoText(errno));
    return nullptr;
  }
  status = {};
  return std::make_unique<DiskReportFile>(file);
}

FileStatus DiskFileServices::RenameFile(const Path& from, const Path& to) {
#ifdef _WIN32
  // A plain rename refuses an existing target on Windows; this replaces it, and
  // returns only once the new name is on the disk.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return LastWindowsError();
  }
  return {};
#else
  std::error_code error;
  fs::rename(from, to, error);
  if (error) return FileStatus::Failed(error.message());
  return {};
#endif
}

void DiskFileServices::RemoveFile(const Path& path) {
  std::error_code error;
  fs::remove(path, error);
}

}  // namespace colvane
