// The real file services, on std::filesystem, C stdio and the system's own calls.
#pragma once

#include <map>
#include <mutex>

#include "platform/file_services.h"

namespace colvane {

class DiskFileServices : public FileServices {
 public:
  DiskFileServices() = default;
  DiskFileServices(const DiskFileServices&) = delete;
  DiskFileServices& operator=(const DiskFileServices&) = delete;
  ~DiskFileServices() override;

  FileStatus CheckFolder(const Path& path) override;
  bool IsFile(const Path& path) override;
  bool IsLink(const Path& path) override;
  Listing ListMatchingNames(const Path& folder, std::string_view extension) override;
  Listing ListSubfolders(const Path& folder) override;
  FileStatus ReadWholeFile(const Path& path, std::string& contents, std::uint64_t largest) override;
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
  FileStatus ReplaceWithTemporary(const Path& temporary, const Path& destination,
                                  bool flush = true);
  // The rename alone, keeping the permission bits the file has.
  FileStatus RenameInPlace(const Path& from, const Path& to);

  // Report files closed whole but given no name yet (where the system makes
  // files without one), by the name they are to have: RenameFile gives it
  // them just before the rename, so that a run killed before leaves nothing.
  std::mutex unnamed_mutex_;
  std::map<Path, int> unnamed_;
  void KeepUnnamed(const Path& path, int fd);
  int TakeUnnamed(const Path& path);  // the descriptor, or -1
};

}  // namespace colvane
