// The disk file services on Windows. Reading uses the system's own calls so
// that one file costs one open, one size query and as few reads as its size
// needs. A folder written into is held open without sharing its deletion, so
// that it cannot be renamed away or replaced while a run writes there; a
// folder below it is opened without following a reparse point (a symbolic
// link or a junction), which is refused on the open handle's own attributes.
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h makes CopyFile a macro for CopyFileA; the member of that name is meant here.
#undef CopyFile

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/disk_file_services.h"
#include "platform/disk_file_services_system.h"
#include "platform/processes.h"
#include "platform/temporary_name.h"
#include "platform/windows_paths.h"

namespace colvane {
namespace fs = std::filesystem;
using disk_system::AdmitRead;
using disk_system::EndsWithIgnoringCase;
using disk_system::ErrnoText;

namespace {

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

// Copies the source into `destination`, which must not exist yet; removes
// what it made when any step fails.
FileStatus CopyIntoNewFile(const Path& source, const Path& destination) {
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
}

// Writes `bytes` into `destination`, which must not exist yet, flushed to the
// disk unless `flush` is false; removes what it made when any step fails.
FileStatus WriteIntoNewFile(const Path& destination, std::string_view bytes, bool flush = true) {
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
  if (flush && status.ok() && !FlushFileBuffers(out.handle)) status = LastWindowsError();
  CloseHandle(out.Release());
  if (!status.ok()) DeleteFileW(SystemPath(destination).c_str());
  return status;
}

// The rename alone, keeping the attributes the file has.
FileStatus RenameInPlace(const Path& from, const Path& to, bool flush = true) {
  // A plain rename refuses an existing target on Windows; this replaces it, and
  // returns only once the new name is on the disk (unless `flush` is false). A file that another
  // program (a second run, a virus scanner) has open for a moment cannot be
  // replaced: a few tries let that moment pass; a file held open stays a failure.
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0))) {
      return {};
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 10) {
      SetLastError(error);
      return LastWindowsError();
    }
    Sleep(20);
  }
}

void RemoveFileAt(const Path& path) {
  // The run removes only its own files; the earlier report kept under a
  // second name is read-only when that report was.
  const std::wstring name = SystemPath(path);
  if (!DeleteFileW(name.c_str()) && GetLastError() == ERROR_ACCESS_DENIED) {
    ClearReadOnly(name);
    DeleteFileW(name.c_str());
  }
}

// A whole new file at a temporary beside `destination` replaces it in one
// rename, so that an older file stays whole until the new one is. The rename
// went through to the disk (unless `flush` is false): there is no folder to flush.
FileStatus ReplaceWithTemporary(const Path& temporary, const Path& destination, bool flush = true) {
  ClearReadOnly(SystemPath(destination));
  FileStatus renamed = RenameInPlace(temporary, destination, flush);
  if (!renamed.ok()) RemoveFileAt(temporary);
  return renamed;
}

FileStatus RenameFileAt(const Path& from, const Path& to) {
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
}

FileStatus LinkFileAt(const Path& existing, const Path& link) {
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
  return {};
}

std::unique_ptr<ReportFile> OpenReportFileAt(const Path& path, FileStatus& status,
                                             UnnamedFiles& unnamed) {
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
    RemoveFileAt(path);
    return nullptr;
  }
  status = {};
  return disk_system::MakeReportFile(file, path, true, unnamed);
}

// The lock goes with the open file: closing it lets the next run go.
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

std::unique_ptr<FolderLock> LockFolderAt(const Path& folder, FileStatus& status) {
  const Path path = folder / kFolderLockName;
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
}

void RemoveStaleTemporaryIn(const Path& folder, const Path& name) {
  if (const auto owner = TemporaryOwner(name); owner && !ProcessRuns(*owner)) {
    DeleteFileW(SystemPath(folder / name).c_str());
  }
}

void RemoveStaleTemporariesIn(const Path& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(SystemPath(folder / L"*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    RemoveStaleTemporaryIn(folder, found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A folder held open by a handle that does not share its deletion: while it
// is held, no one can rename the folder away or put another in its place, so
// that the names below it, made from its path, stay in it.
HANDLE OpenFolderHandle(const Path& path, bool follow_link) {
  return CreateFileW(SystemPath(path.empty() ? Path(L".") : path).c_str(),
                     FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                     nullptr);
}

class WindowsWriteFolder : public WriteFolder {
 public:
  WindowsWriteFolder(Path path, HANDLE handle, UnnamedFiles& unnamed)
      : path_(std::move(path)), handle_(handle), unnamed_(unnamed) {}

  const Path& path() const override { return path_; }

  std::unique_ptr<WriteFolder> OpenFolder(const Path& name, bool follow_link,
                                          FileStatus& status) override {
    const Path path = path_ / name;
    OwnedHandle folder(OpenFolderHandle(path, follow_link));
    if (!folder.ok()) {
      status = LastWindowsError();
      return nullptr;
    }
    // The attributes of what was opened, not of what the name stands for now.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder.handle, &info)) {
      status = LastWindowsError();
      return nullptr;
    }
    if (!follow_link && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      status = FileStatus::Link("a link");
      return nullptr;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      status = FileStatus::Failed(ErrnoText(ENOTDIR));
      return nullptr;
    }
    status = {};
    return std::make_unique<WindowsWriteFolder>(path, folder.Release(), unnamed_);
  }

  FileStatus CreateFolder(const Path& name) override {
    if (!CreateDirectoryW(SystemPath(path_ / name).c_str(), nullptr)) return LastWindowsError();
    return {};
  }

  FileStatus CopyFile(const Path& source, const Path& name, bool overwrite) override {
    const Path destination = path_ / name;
    if (!overwrite) return CopyIntoNewFile(source, destination);
    const Path temporary = TemporaryPath(destination);
    if (FileStatus copied = CopyIntoNewFile(source, temporary); !copied.ok()) return copied;
    return ReplaceWithTemporary(temporary, destination);
  }

  FileStatus WriteWholeFile(const Path& name, std::string_view bytes) override {
    const Path path = path_ / name;
    const Path temporary = TemporaryPath(path);
    if (FileStatus written = WriteIntoNewFile(temporary, bytes); !written.ok()) return written;
    return ReplaceWithTemporary(temporary, path);
  }

  // Neither the file nor its rename waits for the disk: SyncWrittenFiles puts them there.
  FileStatus WriteFileUnsynced(const Path& name, std::string_view bytes) override {
    const Path path = path_ / name;
    const Path temporary = TemporaryPath(path);
    if (FileStatus written = WriteIntoNewFile(temporary, bytes, false); !written.ok()) {
      return written;
    }
    return ReplaceWithTemporary(temporary, path, false);
  }

  std::unique_ptr<ReportFile> OpenReportFile(const Path& name, FileStatus& status) override {
    return OpenReportFileAt(path_ / name, status, unnamed_);
  }
  FileStatus RenameFile(const Path& from, const Path& to) override {
    return RenameFileAt(path_ / from, path_ / to);
  }
  // MoveFileExW with MOVEFILE_WRITE_THROUGH has put the names on the disk.
  void FlushFolder() override {}
  FileStatus LinkFile(const Path& existing, const Path& link) override {
    return LinkFileAt(path_ / existing, path_ / link);
  }
  void RemoveFile(const Path& name) override { RemoveFileAt(path_ / name); }
  void RemoveStaleTemporaries() override { RemoveStaleTemporariesIn(path_); }
  void RemoveStaleTemporariesAmong(const std::vector<Path>& names) override {
    for (const Path& name : names) RemoveStaleTemporaryIn(path_, name);
  }
  std::unique_ptr<FolderLock> LockFolder(FileStatus& status) override {
    return LockFolderAt(path_, status);
  }

 private:
  Path path_;
  OwnedHandle handle_;
  UnnamedFiles& unnamed_;
};

}  // namespace

namespace disk_system {

bool IsHiddenFolder(const fs::directory_entry& entry, const Path& name) {
  (void)name;
  const DWORD attributes = GetFileAttributesW(SystemPath(entry.path()).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

std::unique_ptr<WriteFolder> OpenFolderByPath(const Path& path, UnnamedFiles& unnamed,
                                              FileStatus& status) {
  OwnedHandle folder(OpenFolderHandle(path, true));
  if (!folder.ok()) {
    // A folder missing on the way to a file is a path not found, as the
    // file's own open would have said.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_PATH_NOT_FOUND);
    status = LastWindowsError();
    return nullptr;
  }
  status = {};
  return std::make_unique<WindowsWriteFolder>(path, folder.Release(), unnamed);
}

FileStatus SyncToDisk(std::FILE* file) {
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
    return LastWindowsError();
  }
  return {};
}

// Windows files are always made under their names.
int KeepOpen(std::FILE* file) {
  (void)file;
  errno = ENOSYS;
  return -1;
}

}  // namespace disk_system

UnnamedFiles::~UnnamedFiles() = default;
void UnnamedFiles::Keep(const Path& path, int fd) {
  (void)path;
  (void)fd;
}
int UnnamedFiles::Take(const Path& path) {
  (void)path;
  return -1;
}

bool DiskFileServices::IsFile(const Path& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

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
// that no name needs a call of its own, however long the folder's path; one
// pass finds the files, the subfolders and the temporaries together.
Listing DiskFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
  return ListFolder(folder, FolderQuery{{extension}});
}

Listing DiskFileServices::ListFolder(const Path& folder, const FolderQuery& query) {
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
    const DWORD attributes = found.dwFileAttributes;
    const bool is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    if (query.temporaries && !is_folder && TemporaryOwner(name)) {
      listing.temporaries.push_back(name);
    }
    if (is_folder) {
      // A link to a folder is never entered: it could lead back up the tree.
      const bool dots = name == L"." || name == L"..";
      if (query.subfolders && !is_link && !hidden && !dots) {
        listing.subfolders.push_back(std::move(name));
      }
      continue;
    }
    if (hidden) continue;
    const bool matches = std::any_of(query.extensions.begin(), query.extensions.end(),
                                     [&name](std::string_view extension) {
                                       return EndsWithIgnoringCase(name.native(), extension);
                                     });
    if (!matches) continue;
    if (is_link) {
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
  listing.temporaries_listed = query.temporaries && listing.status.ok();
  SortListing(listing.names);
  SortListing(listing.subfolders);
  return listing;
}

// Windows has no advice like posix_fadvise's that starts a file's read and
// returns; overlapped reads into buffers of their own would, and are not
// made: each file is read when its turn comes.
std::unique_ptr<PrefetchedFiles> DiskFileServices::PrefetchFiles(const Path& folder,
                                                                 std::span<const Path> names) {
  (void)folder;
  (void)names;
  return nullptr;
}

// The file is read up to the size it had when it was opened: one that grows
// meanwhile must not hold the run or its memory.
FileStatus DiskFileServices::ReadWholeFile(const Path& path, std::string& contents,
                                           std::uint64_t largest, ReadRoom* room) {
  // The bytes go over what the buffer held, so that its resizing fills with
  // zeros only what it grows by, not every byte that the read then replaces.
  auto failed = [&contents](FileStatus status) {
    contents.clear();
    return status;
  };
  OwnedHandle file(OpenSource(path));
  if (!file.ok()) return failed(LastWindowsError());
  if (GetFileType(file.handle) != FILE_TYPE_DISK) {
    return failed(FileStatus::Failed("not a regular file"));
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle, &size)) return failed(LastWindowsError());
  const auto total = static_cast<std::uint64_t>(size.QuadPart);
  if (FileStatus admitted = AdmitRead(total, largest, room); !admitted.ok()) {
    return failed(std::move(admitted));
  }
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
}

namespace {

// The volume that holds `folder`, opened to be flushed whole ("\\?\Volume{...}"
// without its final backslash); only an administrator may.
HANDLE OpenVolumeOf(const Path& folder, std::wstring& volume) {
  std::error_code error;
  const std::wstring absolute = fs::absolute(folder, error).wstring();
  std::wstring mount(absolute.size() + 2, L'\0');
  volume.assign(64, L'\0');
  if (error ||
      !GetVolumePathNameW(absolute.c_str(), mount.data(), static_cast<DWORD>(mount.size())) ||
      !GetVolumeNameForVolumeMountPointW(mount.c_str(), volume.data(),
                                         static_cast<DWORD>(volume.size()))) {
    volume.clear();
    return INVALID_HANDLE_VALUE;
  }
  volume.resize(volume.find(L'\0'));
  if (!volume.empty() && volume.back() == L'\\') volume.pop_back();
  return CreateFileW(volume.c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Each file directly in `folder` that can be written, then the folder's own
// entries. A file that cannot be opened for writing (read-only, or held by
// another program) was not written by this program just now.
FileStatus FlushEachFileIn(const Path& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((SystemPath(folder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return LastWindowsError();
  FileStatus status;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                   FILE_ATTRIBUTE_READONLY)) != 0) {
      continue;
    }
    OwnedHandle file(CreateFileW(SystemPath(folder / found.cFileName).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.ok() && !FlushFileBuffers(file.handle)) status = LastWindowsError();
  } while (status.ok() && FindNextFileW(search, &found));
  FindClose(search);
  if (!status.ok()) return status;
  OwnedHandle entries(CreateFileW(SystemPath(folder).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (entries.ok()) FlushFileBuffers(entries.handle);
  return {};
}

}  // namespace

FileStatus DiskFileServices::SyncWrittenFiles(const std::vector<Path>& folders) {
  // Flushing a volume puts all its files and names on the disk at once, as
  // syncfs does; it takes an administrator. For anyone else each file of the
  // folders is flushed, once all of them are written.
  std::vector<std::wstring> flushed;
  for (const Path& folder : folders) {
    if (GetFileAttributesW(SystemPath(folder).c_str()) == INVALID_FILE_ATTRIBUTES) {
      return LastWindowsError();
    }
    std::wstring name;
    OwnedHandle volume(OpenVolumeOf(folder, name));
    if (!name.empty() && std::find(flushed.begin(), flushed.end(), name) != flushed.end()) continue;
    if (volume.ok() && FlushFileBuffers(volume.handle)) {
      flushed.push_back(name);
      continue;
    }
    if (FileStatus each = FlushEachFileIn(folder); !each.ok()) return each;
  }
  return {};
}

}  // namespace colvane
