// A test double that passes every call through to other file services and
// fails the ones a test names, so that each failure path of a run can be
// tried without root tricks or a full disk.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_services.h"

namespace colvane {

enum class FileOp {
  FolderExists,
  ListMatchingNames,
  ReadWholeFile,
  CreateFolder,
  CopyFile,
  OpenReportFile,
  WriteReportLine,
  CloseReportFile,
  RenameFile,
};

struct Fault {
  FileOp op;
  // The fault applies when the path's file name contains this text (all paths when empty).
  std::string name_part;
  std::string reason = "injected failure";
  // ReadWholeFile: bytes delivered before the failure. WriteReportLine: bytes written before it.
  size_t after_bytes = 0;
};

class FaultyFileServices : public FileServices {
 public:
  explicit FaultyFileServices(FileServices& inner) : inner_(inner) {}

  void Add(Fault fault) { faults_.push_back(std::move(fault)); }
  // Runs before the named file is read, as if another program acted between listing and reading.
  std::function<void(const Path&)> before_read;
  // Every call made, as operation and path, for tests that check what was (not) touched.
  std::vector<std::pair<FileOp, Path>> calls;

  bool FolderExists(const Path& path) override;
  bool IsFile(const Path& path) override { return inner_.IsFile(path); }
  Listing ListMatchingNames(const Path& folder, std::string_view extension) override;
  FileStatus ReadWholeFile(const Path& path, std::string& contents) override;
  FileStatus CreateFolder(const Path& path) override;
  FileStatus CopyFile(const Path& source, const Path& destination, bool overwrite) override;
  std::unique_ptr<ReportFile> OpenReportFile(const Path& path, FileStatus& status) override;
  FileStatus RenameFile(const Path& from, const Path& to) override;
  void RemoveFile(const Path& path) override;

  const Fault* Find(FileOp op, const Path& path) const;

 private:
  FileServices& inner_;
  std::vector<Fault> faults_;
};

}  // namespace colvane
