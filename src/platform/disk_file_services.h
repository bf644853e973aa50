// The real file services, on std::filesystem and C stdio (the wide calls on Windows).
#pragma once

#include "platform/file_services.h"

namespace colvane {

class DiskFileServices : public FileServices {
 public:
  bool FolderExists(const Path& path) override;
  bool IsFile(const Path& path) override;
  Listing ListMatchingNames(const Path& folder, std::string_view extension) override;
  FileStatus ReadWholeFile(const Path& path, std::string& contents) override;
  FileStatus CreateFolder(const Path& path) override;
  FileStatus CopyFile(const Path& source, const Path& destination, bool overwrite) override;
  std::unique_ptr<ReportFile> OpenReportFile(const Path& path, FileStatus& status) override;
  FileStatus RenameFile(const Path& from, const Path& to) override;
  void RemoveFile(const Path& path) override;
};

}  // namespace colvane
