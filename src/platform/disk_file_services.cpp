// The real file services. Reading uses the system's own calls so that one file
// costs one open, one size query and as few reads as its size needs.
#include "platform/disk_file_services.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h makes CopyFile a macro for CopyFileA; the member of that name is meant here.
#undef CopyFile

#include "platform/windows_paths.h"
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
FileStatus LastWindowsError() { return FileStatus::Failed(WindowsErrorText(GetLastError())); }

void ClearReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}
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
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
  std::error_code error;
  return fs::is_directory(path, error);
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
Listing DiskFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
  Listing listing;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    Path name = entry.path().filename();
    if (!EndsWithIgnoringCase(name.native(), extension)) continue;
    if (name.native()[0] == '.') continue;
    std::error_code status_error;
    const bool regular = entry.is_regular_file(status_error);
    if (status_error && status_error != std::errc::no_such_file_or_directory &&
        status_error != std::errc::not_a_directory) {
      listing.unexamined.push_back({std::move(name), status_error.message()});
      continue;
    }
    if (regular) listing.names.push_back(std::move(name));
  }
  if (error) listing.status = FileStatus::Failed(error.message());
  SortListing(listing.names);
  return listing;
}
#endif

FileStatus DiskFileServices::ReadWholeFile(const Path& path, std::string& contents) {
  contents.clear();
#ifdef _WIN32
  // Other programs may read, write, rename or delete the file meanwhile, as
  // they could while the IDE has it open.
  HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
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

FileStatus DiskFileServices::CopyFile(const Path& source, const Path& destination, bool overwrite) {
#ifdef _WIN32
  // CopyFileW reads the source with others' handles still open on it, and
  // replaces the destination in one call. It also copies the read-only
  // attribute, which would then refuse the next replacement: a copy is the
  // run's own file, never read-only.
  const std::wstring to = SystemPath(destination);
  if (overwrite) ClearReadOnly(to);
  if (!CopyFileW(SystemPath(source).c_str(), to.c_str(), overwrite ? FALSE : TRUE)) {
    return LastWindowsError();
  }
  ClearReadOnly(to);
  return {};
#else
  std::error_code error;
  auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  fs::copy_file(source, destination, options, error);
  if (error) return FileStatus::Failed(error.message());
  return {};
#endif
}

std::unique_ptr<ReportFile> DiskFileServices::OpenReportFile(const Path& path, FileStatus& status) {
#ifdef _WIN32
  std::FILE* file = _wfopen(SystemPath(path).c_str(), L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
  if (file == nullptr) {
#ifdef _WIN32
    // The C library keeps the system's own code beside its errno.
    status = FileStatus::Failed(WindowsErrorText(_doserrno));
#else
    status = FileStatus::Failed(ErrnoText(errno));
#endif
    return nullptr;
  }
  status = {};
  return std::make_unique<DiskReportFile>(file);
}

FileStatus DiskFileServices::RenameFile(const Path& from, const Path& to) {
#ifdef _WIN32
  // A plain rename refuses an existing target on Windows; this replaces it, and
  // returns only once the new name is on the disk.
  if (!MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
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
#ifdef _WIN32
  DeleteFileW(SystemPath(path).c_str());
#else
  std::error_code error;
  fs::remove(path, error);
#endif
}

}  // namespace colvane
