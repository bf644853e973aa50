// The real file services: what is the same on every system. Each system's own
// calls are in disk_file_services_posix.cpp and disk_file_services_win32.cpp.
#include "platform/disk_file_services.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/disk_file_services_system.h"

namespace colvane {
namespace fs = std::filesystem;

namespace disk_system {

// The generic category reads the number as an errno value on every system; the system category
// would take it for a Windows error code there.
std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The C library may fail a write without setting errno. Callers set it to 0 first, so 0 here means
// that no reason was given.
std::string WriteErrorText(int error) { return error != 0 ? ErrnoText(error) : "write error"; }

FileStatus TooLarge(std::uint64_t size, std::uint64_t largest) {
  return FileStatus::Failed("it is " + std::to_string(size) + " bytes, larger than the " +
                            std::to_string(largest) + " bytes a source may have");
}

// The size is checked first, so that a file too large to read reserves no room. A size equal to
// `largest` is still admitted, and a null `room` means that nothing is reserved.
FileStatus AdmitRead(std::uint64_t size, std::uint64_t largest, ReadRoom* room) {
  if (size > largest) return TooLarge(size, largest);
  if (room != nullptr && !room->Reserve(size))
    return FileStatus::Failed("not read: the run stopped");
  return {};
}

namespace {

// Owns the stream until CloseReportFile takes it; from then on `file_` is null and each call fails
// with a status. `unnamed` is only referred to and must outlive the file.
class DiskReportFile : public ReportFile {
 public:
  // A file without a name yet (`named` false) is kept in `unnamed` once it is
  // whole, under the path it is to have, instead of being named at its close.
  DiskReportFile(std::FILE* file, Path path, bool named, UnnamedFiles& unnamed)
      : file_(file), path_(std::move(path)), named_(named), unnamed_(unnamed) {}
  // Reached with an open stream only when the report was given up before its close: it is neither
  // synced nor kept for naming.
  ~DiskReportFile() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  FileStatus WriteReportLine(std::string_view text) override {
    if (file_ == nullptr) return FileStatus::Failed("the file is closed");
    errno = 0;
    // An empty text writes the line end alone. Success means only that the C library took the
    // bytes; a full disk may show up no earlier than the flush.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
        std::fwrite("\r\n", 1, 2, file_) != 2) {
      return FileStatus::Failed(WriteErrorText(errno));
    }
    return {};
  }

  FileStatus SyncReportFile() override {
    if (file_ == nullptr) return FileStatus::Failed("the file is closed");
    errno = 0;
    // The C library's buffer has to reach the system first, or the sync would miss the last lines.
    if (std::fflush(file_) != 0) return FileStatus::Failed(WriteErrorText(errno));
    return SyncToDisk(file_);
  }

  // Flushed to the disk before it is closed, so that once it is renamed into
  // place a power loss leaves this report or the earlier one, never an empty file.
  FileStatus CloseReportFile() override {
    if (file_ == nullptr) return FileStatus::Failed("the file is closed");
    // Cleared before anything can fail, so that no return below leaves the destructor a stream to
    // close a second time.
    std::FILE* file = std::exchange(file_, nullptr);
    errno = 0;
    if (std::fflush(file) != 0) {
      // Saved because fclose may overwrite errno.
      const int flush_error = errno;
      std::fclose(file);
      return FileStatus::Failed(WriteErrorText(flush_error));
    }
    FileStatus synced = SyncToDisk(file);
    // Only a file that reached the disk is kept for naming. The descriptor must be obtained before
    // fclose, which ends the stream's own.
    if (synced.ok() && !named_) {
      const int kept = KeepOpen(file);
      if (kept < 0) {
        synced = FileStatus::Failed(ErrnoText(errno));
      } else {
        unnamed_.Keep(path_, kept);
      }
    }
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    const int close_error = errno;
    // The stream is closed either way, but the sync's error came first and is the one reported.
    if (!synced.ok()) return synced;
    if (!closed) return FileStatus::Failed(WriteErrorText(close_error));
    return {};
  }

 private:
  std::FILE* file_;
  Path path_;
  bool named_;
  UnnamedFiles& unnamed_;
};

}  // namespace

std::unique_ptr<ReportFile> MakeReportFile(std::FILE* file, Path path, bool named,
                                           UnnamedFiles& unnamed) {
  return std::make_unique<DiskReportFile>(file, std::move(path), named, unnamed);
}

}  // namespace disk_system

using disk_system::ErrnoText;

FileStatus DiskFileServices::CheckFolder(const Path& path) {
  // An empty path counts as a folder that does not exist, without asking the system.
  if (path.empty()) return FileStatus::NotFound(ErrnoText(ENOENT));
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Tested before `error`, which may be set for a missing path too; otherwise a missing folder
  // would be reported as a plain failure.
  if (status.type() == fs::file_type::not_found) {
    return FileStatus::NotFound(error ? error.message() : ErrnoText(ENOENT));
  }
  if (error) return FileStatus::Failed(error.message());
  if (!fs::is_directory(status)) return FileStatus::Failed(ErrnoText(ENOTDIR));
  return {};
}

Listing DiskFileServices::ListSubfolders(const Path& folder) {
  Listing listing;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  // An error ends the loop but keeps the names found so far, so a listing can hold both names and
  // a failed status.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    Path name = entry.path().filename();
    std::error_code status_error;
    // is_directory follows links, so links are ruled out first. An entry whose type cannot be read
    // is passed over and does not fail the listing.
    if (entry.is_symlink(status_error) || !entry.is_directory(status_error)) continue;
    if (disk_system::IsHiddenFolder(entry, name)) continue;
    listing.names.push_back(std::move(name));
  }
  if (error) listing.status = FileStatus::Failed(error.message());
  // The system hands out entries in no set order.
  SortListing(listing.names);
  return listing;
}

std::unique_ptr<WriteFolder> DiskFileServices::OpenWriteFolder(const Path& path,
                                                               FileStatus& status) {
  // Every folder opened here shares `unnamed_`, so a report closed through one can be named by a
  // rename through another.
  return disk_system::OpenFolderByPath(path, unnamed_, status);
}

namespace {

// A call by path: the file's folder opened for it, then the call in there.
template <typename Call>
auto InFolderOf(DiskFileServices& files, const Path& path, Call call) {
  // For "F/a.srd" this opens "F" and passes "a.srd" on. If the folder does not open, its status is
  // the result and the call is not made. Each call must return a FileStatus, or the two branches
  // would not agree on a type.
  FileStatus status;
  const std::unique_ptr<WriteFolder> folder = files.OpenWriteFolder(path.parent_path(), status);
  return folder != nullptr ? call(*folder, path.filename()) : status;
}

}  // namespace

FileStatus DiskFileServices::CreateFolder(const Path& path) {
  return InFolderOf(*this, path,
                    [](WriteFolder& in, const Path& name) { return in.CreateFolder(name); });
}

FileStatus DiskFileServices::CopyFile(const Path& source, const Path& destination, bool overwrite) {
  // The folder opened is the destination's; the source stays a whole path.
  return InFolderOf(*this, destination, [&](WriteFolder& in, const Path& name) {
    return in.CopyFile(source, name, overwrite);
  });
}

FileStatus DiskFileServices::WriteWholeFile(const Path& path, std::string_view bytes) {
  return InFolderOf(*this, path, [&](WriteFolder& in, const Path& name) {
    return in.WriteWholeFile(name, bytes);
  });
}

FileStatus DiskFileServices::WriteFileUnsynced(const Path& path, std::string_view bytes) {
  return InFolderOf(*this, path, [&](WriteFolder& in, const Path& name) {
    return in.WriteFileUnsynced(name, bytes);
  });
}

std::unique_ptr<ReportFile> DiskFileServices::OpenReportFile(const Path& path, FileStatus& status) {
  // The folder handle is dropped on return, while the report file lives on with the caller.
  const std::unique_ptr<WriteFolder> folder = OpenWriteFolder(path.parent_path(), status);
  return folder != nullptr ? folder->OpenReportFile(path.filename(), status) : nullptr;
}

FileStatus DiskFileServices::RenameFile(const Path& from, const Path& to) {
  // Only the folder of `to` is opened and `from` gives just its last part, so both paths must name
  // files in one folder.
  return InFolderOf(*this, to, [&](WriteFolder& in, const Path& name) {
    return in.RenameFile(from.filename(), name);
  });
}

void DiskFileServices::FlushFolder(const Path& folder) {
  // The status goes no further: a folder that cannot be opened is passed over silently.
  FileStatus status;
  if (const std::unique_ptr<WriteFolder> open = OpenWriteFolder(folder, status)) {
    open->FlushFolder();
  }
}

FileStatus DiskFileServices::LinkFile(const Path& existing, const Path& link) {
  // As in RenameFile, `existing` is looked up by name in the folder of `link`.
  return InFolderOf(*this, link, [&](WriteFolder& in, const Path& name) {
    return in.LinkFile(existing.filename(), name);
  });
}

void DiskFileServices::RemoveFile(const Path& path) {
  InFolderOf(*this, path, [](WriteFolder& in, const Path& name) {
    in.RemoveFile(name);
    // Returned only to suit InFolderOf; the caller learns nothing of a failure.
    return FileStatus{};
  });
}

void DiskFileServices::RemoveStaleTemporaries(const Path& folder) {
  FileStatus status;
  if (const std::unique_ptr<WriteFolder> open = OpenWriteFolder(folder, status)) {
    open->RemoveStaleTemporaries();
  }
}

std::unique_ptr<FolderLock> DiskFileServices::LockFolder(const Path& folder, FileStatus& status) {
  const std::unique_ptr<WriteFolder> open = OpenWriteFolder(folder, status);
  // The lock outlasts the folder handle it was taken through, which closes here. On null, `status`
  // tells whether the opening or the locking failed.
  return open != nullptr ? open->LockFolder(status) : nullptr;
}

}  // namespace colvane
