// File services over folders and files held in memory, so that the run's
// logic is tested without a disk: listing, reading, copies and reports. Every
// call takes one lock, since a run's workers read while the run copies.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/file_services.h"

namespace colvane {

class MemoryFileServices : public FileServices {
 public:
  // Files by their whole path; folders are the paths in `folders`.
  std::map<Path, std::string> files;
  std::set<Path> folders;

  void AddFolder(const Path& path) { folders.insert(path); }
  void AddFile(const Path& path, std::string bytes) { files[path] = std::move(bytes); }
  // The bytes of a file; empty when there is none.
  std::string Read(const Path& path) const;

  FileStatus CheckFolder(const Path& path) override;
  bool IsFile(const Path& path) override;
  Listing ListMatchingNames(const Path& folder, std::string_view extension) override;
  Listing ListSubfolders(const Path& folder) override;
  FileStatus ReadWholeFile(const Path& path, std::string& contents, std::uint64_t largest,
                           ReadRoom* room = nullptr) override;
  std::unique_ptr<WriteFolder> OpenWriteFolder(const Path& path, FileStatus& status) override;
  FileStatus CreateFolder(const Path& path) override;
  FileStatus CopyFile(const Path& source, const Path& destination, bool overwrite) override;
  FileStatus WriteWholeFile(const Path& path, std::string_view bytes) override;
  FileStatus WriteFileUnsynced(const Path& path, std::string_view bytes) override;
  FileStatus SyncWrittenFiles(const std::vector<Path>& folders) override;
  std::unique_ptr<ReportFile> OpenReportFile(const Path& path, FileStatus& status) override;
  FileStatus RenameFile(const Path& from, const Path& to) override;
  void FlushFolder(const Path& folder) override;
  FileStatus LinkFile(const Path& existing, const Path& link) override;
  void RemoveFile(const Path& path) override;
  // A lock of the folder's own, held across threads as the disk's is.
  std::unique_ptr<FolderLock> LockFolder(const Path& folder, FileStatus& status) override;

 private:
  mutable std::mutex mutex_;
  std::map<Path, std::unique_ptr<std::mutex>> folder_locks_;
};

}  // namespace colvane
