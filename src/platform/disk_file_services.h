// The real file services, on std::filesystem, C stdio and the system's own calls.
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "platform/file_services.h"

namespace colvane {

// Report files closed whole but given no name yet (where the system makes
// files without one), by the path they are to have: the rename gives it them
// just before it renames, so that a run killed before leaves nothing.
class UnnamedFiles {
 public:
  UnnamedFiles() = default;
  UnnamedFiles(const UnnamedFiles&) = delete;
  UnnamedFiles& operator=(const UnnamedFiles&) = delete;
  ~UnnamedFiles();

  void Keep(const Path& path, int fd);
  int Take(const Path& path);  // the descriptor, or -1

 private:
  std::mutex mutex_;
  std::map<Path, int> files_;
};

// Whether the reads lately found their files in the system's cache, so that
// a prefetch would cost a call per file and gain nothing; and whether the
// system cannot tell (a read then always counts as missing it). Set by the
// reads of every thread; a hint, so that no order among them matters.
struct ReadCacheNotes {
  std::atomic<bool> cached{false};
  std::atomic<bool> untold{false};
};

class DiskFileServices : public FileServices {
 public:
  DiskFileServices() = default;
  DiskFileServices(const DiskFileServices&) = delete;
  DiskFileServices& operator=(const DiskFileServices&) = delete;

  FileStatus CheckFolder(const Path& path) override;
  bool IsFile(const Path& path) override;
  Listing ListMatchingNames(const Path& folder, std::string_view extension) override;
  Listing ListSubfolders(const Path& folder) override;
  Listing ListFolder(const Path& folder, const FolderQuery& query) override;
  FileStatus ReadWholeFile(const Path& path, std::string& contents, std::uint64_t largest,
                           ReadRoom* room = nullptr) override;
  std::unique_ptr<PrefetchedFiles> PrefetchFiles(const Path& folder,
                                                 std::span<const Path> names) override;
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
  void RemoveStaleTemporaries(const Path& folder) override;
  std::unique_ptr<FolderLock> LockFolder(const Path& folder, FileStatus& status) override;

 private:
  UnnamedFiles unnamed_;
  ReadCacheNotes cache_notes_;
};

}  // namespace colvane
