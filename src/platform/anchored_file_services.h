// File services that write into one folder through that folder's handle: a
// run opens the folder it was given once and hands these to everything that
// writes there, so that every report, temporary, rename and lock in the
// folder is made relative to the open folder, whatever takes its name meanwhile.
#pragma once

#include "platform/file_services.h"

namespace colvane {

class AnchoredFileServices : public FileServices {
 public:
  // Writes to a file directly in `anchor` (its path, as `anchor.path()` names
  // it, then a file name) go through `anchor`; every other call goes to `inner`.
  AnchoredFileServices(FileServices& inner, WriteFolder& anchor) : inner_(inner), anchor_(anchor) {}

  FileStatus CheckFolder(const Path& path) override { return inner_.CheckFolder(path); }
  bool IsFile(const Path& path) override { return inner_.IsFile(path); }
  Listing ListMatchingNames(const Path& folder, std::string_view extension) override {
    return inner_.ListMatchingNames(folder, extension);
  }
  Listing ListSubfolders(const Path& folder) override { return inner_.ListSubfolders(folder); }
  Listing ListFolder(const Path& folder, const FolderQuery& query) override {
    return inner_.ListFolder(folder, query);
  }
  FileStatus ReadWholeFile(const Path& path, std::string& contents, std::uint64_t largest,
                           ReadRoom* room = nullptr) override {
    return inner_.ReadWholeFile(path, contents, largest, room);
  }
  std::unique_ptr<PrefetchedFiles> PrefetchFiles(const Path& folder,
                                                 std::span<const Path> names) override {
    return inner_.PrefetchFiles(folder, names);
  }
  FileStatus SyncWrittenFiles(const std::vector<Path>& folders) override {
    return inner_.SyncWrittenFiles(folders);
  }

  // The anchor itself for its own path, lent for as long as it is held.
  std::unique_ptr<WriteFolder> OpenWriteFolder(const Path& path, FileStatus& status) override;
  FileStatus CreateFolder(const Path& path) override;
  FileStatus CopyFile(const Path& source, const Path& destination, bool overwrite) override;
  FileStatus WriteWholeFile(const Path& path, std::string_view bytes) override;
  FileStatus WriteFileUnsynced(const Path& path, std::string_view bytes) override;
  std::unique_ptr<ReportFile> OpenReportFile(const Path& path, FileStatus& status) override;
  FileStatus RenameFile(const Path& from, const Path& to) override;
  void FlushFolder(const Path& folder) override;
  FileStatus LinkFile(const Path& existing, const Path& link) override;
  void RemoveFile(const Path& path) override;
  void RemoveStaleTemporaries(const Path& folder) override;
  std::unique_ptr<FolderLock> LockFolder(const Path& folder, FileStatus& status) override;

 private:
  bool IsAnchor(const Path& folder) const;
  bool InAnchor(const Path& path) const {
    return path.has_filename() && IsAnchor(path.parent_path());
  }

  FileServices& inner_;
  WriteFolder& anchor_;
};

}  // namespace colvane
