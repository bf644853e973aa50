// The real file services, on std::filesystem, C stdio and the system's own calls.
#pragma once

#include "platform/file_services.h"

namespace colvane {

class DiskFileServices : public FileServices {
 public:
  FileStatus CheckFolder(const Path& path) override;
  bool IsFile(const Path& path) override;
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
  std::unique_ptr<FolderLock> LockFolder(const Path& folder, FileStatus& status) override;

 private:
  FileStatus ReplaceWithTemporary(const Path& temporary, const Path& destination,
                                  bool flush = true);
  // The rename alone, keeping the permission bits the file has.
  FileStatus RenameInPlace(const Path& from, const Path& to);
};

}  // namespace colvane
