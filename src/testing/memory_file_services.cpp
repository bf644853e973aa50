// In-memory file services for tests.
#include "testing/memory_file_services.h"

#include <algorithm>

namespace colvane {
namespace {

// Answers file calls from two containers keyed by whole path, one of file contents and one of
// folder names, and returns a status where a disk would fail. An opened write folder keeps no
// contents of its own: it joins each name to its path and calls back into the same services
// object, so both routes see one state. An open report appends straight into the stored bytes of
// its file. Folder locks are mutexes of their own, apart from the one that guards the containers.
bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) {
                      // Setting bit 0x20 maps an ASCII capital to its small letter: 'P' (0x50) and
                      // 'p' (0x70) both give 0x70.
                      return (static_cast<unsigned char>(a) | 0x20) ==
                             (static_cast<unsigned char>(b) | 0x20);
                    });
}

// Writes through a reference into the services' file map, so each line can be read back at once,
// before the report is closed. The report must not outlive the services, nor be written to after
// its file is renamed or removed, since both erase the map entry it refers to.
class MemoryReportFile : public ReportFile {
 public:
  explicit MemoryReportFile(std::string& file) : file_(file) {}
  FileStatus WriteReportLine(std::string_view text) override {
    // Lines end in CR LF on every platform, so a test that compares report bytes must expect both
    // characters.
    file_.append(text).append("\r\n");
    return {};
  }
  FileStatus CloseReportFile() override { return {}; }

 private:
  std::string& file_;
};

FileStatus Missing() { return FileStatus::NotFound("No such file or directory"); }

// A folder of the memory, which has no links: each call by its path.
class MemoryWriteFolder : public WriteFolder {
 public:
  MemoryWriteFolder(MemoryFileServices& files, Path path) : files_(files), path_(std::move(path)) {}
  const Path& path() const override { return path_; }
  // The unnamed flag has no effect here. A null result comes with the reason in `status`, either
  // not found or not a directory.
  std::unique_ptr<WriteFolder> OpenFolder(const Path& name, bool, FileStatus& status) override {
    status = files_.CheckFolder(path_ / name);
    if (!status.ok()) return nullptr;
    return std::make_unique<MemoryWriteFolder>(files_, path_ / name);
  }
  FileStatus CreateFolder(const Path& name) override { return files_.CreateFolder(path_ / name); }
  FileStatus CopyFile(const Path& source, const Path& name, bool overwrite) override {
    return files_.CopyFile(source, path_ / name, overwrite);
  }
  FileStatus WriteWholeFile(const Path& name, std::string_view bytes) override {
    return files_.WriteWholeFile(path_ / name, bytes);
  }
  FileStatus WriteFileUnsynced(const Path& name, std::string_view bytes) override {
    return files_.WriteFileUnsynced(path_ / name, bytes);
  }
  std::unique_ptr<ReportFile> OpenReportFile(const Path& name, FileStatus& status) override {
    return files_.OpenReportFile(path_ / name, status);
  }
  FileStatus RenameFile(const Path& from, const Path& to) override {
    return files_.RenameFile(path_ / from, path_ / to);
  }
  void FlushFolder() override {}
  FileStatus LinkFile(const Path& existing, const Path& link) override {
    return files_.LinkFile(path_ / existing, path_ / link);
  }
  void RemoveFile(const Path& name) override { files_.RemoveFile(path_ / name); }
  std::unique_ptr<FolderLock> LockFolder(FileStatus& status) override {
    return files_.LockFolder(path_, status);
  }

 private:
  // A reference, so the services object must outlive each folder opened from it.
  MemoryFileServices& files_;
  Path path_;
};

}  // namespace

std::unique_ptr<WriteFolder> MemoryFileServices::OpenWriteFolder(const Path& path,
                                                                 FileStatus& status) {
  // CheckFolder takes mutex_ itself and the mutex is not recursive, so this method must not hold
  // it when calling.
  status = CheckFolder(path);
  if (!status.ok()) return nullptr;
  return std::make_unique<MemoryWriteFolder>(*this, path);
}

std::string MemoryFileServices::Read(const Path& path) const {
  std::lock_guard lock(mutex_);
  auto found = files.find(path);
  return found == files.end() ? std::string() : found->second;
}

FileStatus MemoryFileServices::CheckFolder(const Path& path) {
  std::lock_guard lock(mutex_);
  if (folders.count(path) != 0) return {};
  // A file under that name gets a different failure from a missing path, so callers can tell the
  // two apart.
  if (files.count(path) != 0) return FileStatus::Failed("Not a directory");
  return Missing();
}

bool MemoryFileServices::IsFile(const Path& path) { return files.count(path) != 0; }

Listing MemoryFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
  std::lock_guard lock(mutex_);
  Listing listing;
  // Walks the files of all folders and keeps those whose direct parent is `folder`; files deeper
  // down are left out, and so are names starting with a dot. An unknown folder gives no names.
  for (const auto& [path, bytes] : files) {
    const std::string name = path.filename().string();
    if (path.parent_path() == folder && !name.starts_with('.') &&
        EndsWithIgnoringCase(name, extension)) {
      listing.names.push_back(path.filename());
    }
  }
  SortListing(listing.names);
  return listing;
}

Listing MemoryFileServices::ListSubfolders(const Path& folder) {
  std::lock_guard lock(mutex_);
  Listing listing;
  for (const Path& path : folders) {
    // A root path is its own parent, so without the second test the root would be listed as its
    // own subfolder.
    if (path.parent_path() == folder && path != folder &&
        !path.filename().string().starts_with('.')) {
      listing.names.push_back(path.filename());
    }
  }
  SortListing(listing.names);
  return listing;
}

FileStatus MemoryFileServices::ReadWholeFile(const Path& path, std::string& contents,
                                             std::uint64_t largest, ReadRoom* room) {
  std::lock_guard lock(mutex_);
  auto found = files.find(path);
  if (found == files.end()) return Missing();
  // A file of exactly `largest` bytes is still read; one byte more is refused. This comes before
  // the reservation, so an oversized file never takes room, and `contents` is left as it was on
  // every failure.
  if (found->second.size() > largest) return FileStatus::Failed("larger than the limit");
  if (room != nullptr && !room->Reserve(found->second.size())) {
    return FileStatus::Failed("the reading was refused its room");
  }
  contents.assign(found->second);
  return {};
}

FileStatus MemoryFileServices::CreateFolder(const Path& path) {
  std::lock_guard lock(mutex_);
  if (folders.count(path) != 0 || files.count(path) != 0) return FileStatus::Failed("File exists");
  // Creates one level only: with just /a present, /a/b/c fails until /a/b has been created.
  if (folders.count(path.parent_path()) == 0) return Missing();
  folders.insert(path);
  return {};
}

FileStatus MemoryFileServices::CopyFile(const Path& source, const Path& destination,
                                        bool overwrite) {
  std::lock_guard lock(mutex_);
  auto found = files.find(source);
  if (found == files.end()) return Missing();
  if (folders.count(destination.parent_path()) == 0) return Missing();
  if (!overwrite && files.count(destination) != 0) return FileStatus::Failed("File exists");
  // Adding a map entry leaves `found` valid, so the source bytes can be copied directly into a new
  // destination.
  files[destination] = found->second;
  return {};
}

// Replaces the whole contents of an existing file. The parent folder must exist already; it is not
// created on the way.
FileStatus MemoryFileServices::WriteWholeFile(const Path& path, std::string_view bytes) {
  if (folders.count(path.parent_path()) == 0) return Missing();
  if (folders.count(path) != 0) return FileStatus::Failed("Is a directory");
  files[path] = std::string(bytes);
  return {};
}

FileStatus MemoryFileServices::WriteFileUnsynced(const Path& path, std::string_view bytes) {
  return WriteWholeFile(path, bytes);
}

// There is nothing to flush, so only the folders are checked: one unknown folder fails the call,
// and an empty list succeeds.
FileStatus MemoryFileServices::SyncWrittenFiles(const std::vector<Path>& written) {
  std::lock_guard lock(mutex_);
  for (const Path& folder : written) {
    if (folders.count(folder) == 0) return Missing();
  }
  return {};
}

std::unique_ptr<ReportFile> MemoryFileServices::OpenReportFile(const Path& path,
                                                               FileStatus& status) {
  std::lock_guard lock(mutex_);
  if (folders.count(path.parent_path()) == 0) {
    status = Missing();
    return nullptr;
  }
  // A report never replaces or extends an existing file; the caller has to pick a free name or
  // remove the old file first.
  if (files.count(path) != 0) {
    status = FileStatus::Failed("File exists");
    return nullptr;
  }
  status = {};
  // Indexing the map creates the empty file now, so it exists even if no line is written. Map
  // entries stay in place as others are added, which keeps the reference good.
  return std::make_unique<MemoryReportFile>(files[path]);
}

FileStatus MemoryFileServices::RenameFile(const Path& from, const Path& to) {
  std::lock_guard lock(mutex_);
  auto found = files.find(from);
  if (found == files.end()) return Missing();
  // The bytes are moved out before the entry is erased, so renaming a file to its own name keeps
  // its contents. An existing file at `to` is replaced.
  std::string bytes = std::move(found->second);
  files.erase(found);
  files[to] = std::move(bytes);
  return {};
}

FileStatus MemoryFileServices::LinkFile(const Path& existing, const Path& link) {
  std::lock_guard lock(mutex_);
  auto found = files.find(existing);
  if (found == files.end()) return Missing();
  if (files.count(link) != 0) return FileStatus::Failed("File exists");
  // Neither name is written again while both exist: a copy behaves as a link.
  files[link] = found->second;
  return {};
}

void MemoryFileServices::FlushFolder(const Path& folder) { (void)folder; }

void MemoryFileServices::RemoveFile(const Path& path) {
  std::lock_guard lock(mutex_);
  files.erase(path);
}

namespace {

// Holds the folder's mutex from construction to destruction; the constructor waits while another
// holder has it.
class MemoryFolderLock : public FolderLock {
 public:
  explicit MemoryFolderLock(std::mutex& mutex) : lock_(mutex) {}

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace

// Waits for a held folder instead of failing, so a thread that already holds the lock must not ask
// for it again. The returned lock must be destroyed before the services are.
std::unique_ptr<FolderLock> MemoryFileServices::LockFolder(const Path& folder, FileStatus& status) {
  std::mutex* folder_lock = nullptr;
  {
    // mutex_ is released at the end of this block, before the wait for the folder. Otherwise the
    // current holder could not finish its own file calls, and neither thread would get on.
    std::lock_guard lock(mutex_);
    if (folders.count(folder) == 0) {
      status = Missing();
      return nullptr;
    }
    // The mutex is made at the first request and kept, so later callers for the same folder
    // contend for the same one.
    std::unique_ptr<std::mutex>& made = folder_locks_[folder];
    if (made == nullptr) made = std::make_unique<std::mutex>();
    folder_lock = made.get();
  }
  status = {};
  return std::make_unique<MemoryFolderLock>(*folder_lock);
}

}  // namespace colvane
