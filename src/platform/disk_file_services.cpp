// The real file services. Reading uses the system's own calls so that one file
// costs one open, one size query and as few reads as its size needs.
#include "platform/disk_file_services.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace colvane {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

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
      return FileStatus::Failed(errno != 0 ? ErrnoText(errno) : "write error");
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
    if (!flushed) return FileStatus::Failed(ErrnoText(flush_error));
    if (!closed) return FileStatus::Failed(ErrnoText(close_error));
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

FileStatus DiskFileServices::ReadWholeFile(const Path& path, std::string& contents) {
  contents.clear();
#ifdef _WIN32
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    return FileStatus::Failed(error ? error.message() : "not a regular file");
  }
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return FileStatus::Failed(ErrnoText(errno));
  char chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) contents.append(chunk, got);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return FileStatus::Failed("read error");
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
  std::error_code error;
  auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  fs::copy_file(source, destination, options, error);
  if (error) return FileStatus::Failed(error.message());
  return {};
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
  std::error_code error;
  fs::rename(from, to, error);
  if (error) return FileStatus::Failed(error.message());
  return {};
}

void DiskFileServices::RemoveFile(const Path& path) {
  std::error_code error;
  fs::remove(path, error);
}

}  // namespace colvane
