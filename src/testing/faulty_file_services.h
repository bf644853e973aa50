// A test double that passes every call through to other file services and
// fails the ones a test names, so that each failure path of a run can be
// tried without root tricks or a full disk.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_services.h"

namespace colvane {

enum class FileOp {
  CheckFolder,
  OpenFolder,  // a folder opened to write into (WriteFolder::OpenFolder, OpenWriteFolder)
  ListMatchingNames,
  ListSubfolders,
  ReadWholeFile,
  CreateFolder,
  CopyFile,
  WriteWholeFile,
  WriteFileUnsynced,
  SyncWrittenFiles,
  OpenReportFile,
  WriteReportLine,
  SyncReportFile,
  CloseReportFile,
  RenameFile,
  LinkFile,
  LockFolder,
};

struct Fault {
  FileOp op;
  // The fault applies when the path's file name contains this text (all paths when empty).
  std::string name_part;
  std::string reason = "injected failure";
  // ReadWholeFile: bytes delivered before the failure. WriteReportLine: bytes written before it.
  size_t after_bytes = 0;
  // The call's allocation fails (std::bad_alloc) instead; ReadWholeFile,
  // ListMatchingNames, CopyFile, OpenReportFile and WriteReportLine.
  bool out_of_memory = false;
};

class FaultyFileServices : public FileServices {
 public:
  explicit FaultyFileServices(FileServices& inner) : inner_(inner) {}

  void Add(Fault fault) { faults_.push_back(std::move(fault)); }
  // Runs before the named file is read, as if another program acted between
  // listing and reading; on the thread that reads, several at once.
  std::function<void(const Path&)> before_read;
  // Runs before a rename (`from`, `to`), between the writing of a file and its
  // arrival under its name: where another program could swap the file.
  std::function<void(const Path&, const Path&)> before_rename;
  // Every call made, as operation and path, for tests that check what was (not)
  // touched; read it once the run is over.
  std::vector<std::pair<FileOp, Path>> calls;

  FileStatus CheckFolder(const Path& path) override;
  bool IsFile(const Path& path) override { return inner_.IsFile(path); }
  Listing ListMatchingNames(const Path& folder, std::string_view extension) override;
  Listing ListFolder(const Path& folder, const FolderQuery& query) override;
  Listing ListSubfolders(const Path& folder) override;
  FileStatus ReadWholeFile(const Path& path, std::string& contents, std::uint64_t largest,
                           ReadRoom* room = nullptr) override;
  // The folders it opens inject the same faults, named by their paths.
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
  void RemoveStaleTemporaries(const Path& folder) override {
    inner_.RemoveStaleTemporaries(folder);
  }
  std::unique_ptr<FolderLock> LockFolder(const Path& folder, FileStatus& status) override;
  // PrefetchFiles is not passed on: a file opened ahead would not see what
  // before_read changes, which stands for a change between listing and read.

  const Fault* Find(FileOp op, const Path& path) const;
  // Records the call; the failure a fault names for it, if any (thrown when
  // the fault is one of memory).
  std::optional<FileStatus> Inject(FileOp op, const Path& path);
  // The report file `path` that `inner` opened, failing as the faults name.
  std::unique_ptr<ReportFile> FaultyReport(std::unique_ptr<ReportFile> inner, const Path& path);

 private:
  void Record(FileOp op, const Path& path);

  FileServices& inner_;
  std::vector<Fault> faults_;
  std::mutex calls_mutex_;  // a run's workers read files side by side
};

}  // namespace colvane
