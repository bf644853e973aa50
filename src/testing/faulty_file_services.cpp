// Fault injection for the file services; used by tests only.
#include "testing/faulty_file_services.h"

#include <new>

namespace colvane {
namespace {

// Passes a report's calls on to the real file and makes them fail as the given faults say; a null
// fault leaves its call alone. The faults are borrowed from the FaultyFileServices that opened the
// file, which must outlive it. They are chosen once, at opening.
class FaultyReportFile : public ReportFile {
 public:
  FaultyReportFile(std::unique_ptr<ReportFile> inner, const Fault* write_fault,
                   const Fault* sync_fault, const Fault* close_fault)
      : inner_(std::move(inner)),
        write_fault_(write_fault),
        sync_fault_(sync_fault),
        close_fault_(close_fault) {}

  // Counts each line as its text plus 2 bytes for the line end. With after_bytes 10, "abc" passes
  // and makes 5. "abcdef" would need 8 with 5 left, so the inner file gets "abc" and the call
  // fails.
  FileStatus WriteReportLine(std::string_view text) override {
    if (write_fault_ != nullptr && write_fault_->out_of_memory) throw std::bad_alloc();
    if (write_fault_ != nullptr) {
      // A full disk: part of the text reaches the file, then the write fails.
      size_t room = write_fault_->after_bytes > written_ ? write_fault_->after_bytes - written_ : 0;
      if (text.size() + 2 > room) {
        if (room > 0) {
          // Write what fits without its line end, as a device would.
          (void)inner_->WriteReportLine(text.substr(0, room > 2 ? room - 2 : 0));
        }
        // Marks the room as used up, so each later line fails without another byte reaching the
        // inner file.
        written_ = write_fault_->after_bytes;
        return FileStatus::Failed(write_fault_->reason);
      }
    }
    written_ += text.size() + 2;
    return inner_->WriteReportLine(text);
  }

  FileStatus SyncReportFile() override {
    // The inner file is synced even when a fault is set; only the answer is replaced.
    FileStatus status = inner_->SyncReportFile();
    if (sync_fault_ != nullptr) return FileStatus::Failed(sync_fault_->reason);
    return status;
  }

  FileStatus CloseReportFile() override {
    // The inner file is closed before the fault is reported, so a test for a failing close does
    // not leave it open.
    FileStatus status = inner_->CloseReportFile();
    if (close_fault_ != nullptr) return FileStatus::Failed(close_fault_->reason);
    return status;
  }

 private:
  std::unique_ptr<ReportFile> inner_;
  const Fault* write_fault_;
  const Fault* sync_fault_;
  const Fault* close_fault_;
  size_t written_ = 0;
};

// A folder of the inner file services whose calls fail as the faults name,
// each named by its path as the call by path would be.
class FaultyWriteFolder : public WriteFolder {
 public:
  FaultyWriteFolder(FaultyFileServices& files, std::unique_ptr<WriteFolder> inner)
      : files_(files), inner_(std::move(inner)) {}

  const Path& path() const override { return inner_->path(); }

  std::unique_ptr<WriteFolder> OpenFolder(const Path& name, bool follow_link,
                                          FileStatus& status) override {
    // Matched by the path of the folder to be opened, so a fault names the subfolder and not the
    // one it lies in.
    if (auto failed = files_.Inject(FileOp::OpenFolder, path() / name)) {
      status = *failed;
      return nullptr;
    }
    auto folder = inner_->OpenFolder(name, follow_link, status);
    if (folder == nullptr) return nullptr;
    // Wrapped again, so that faults reach calls made at any depth below the first folder.
    return std::make_unique<FaultyWriteFolder>(files_, std::move(folder));
  }
  FileStatus CreateFolder(const Path& name) override {
    if (auto failed = files_.Inject(FileOp::CreateFolder, path() / name)) return *failed;
    return inner_->CreateFolder(name);
  }
  FileStatus CopyFile(const Path& source, const Path& name, bool overwrite) override {
    // The source is what gets recorded and matched, as in the copy by path; a fault that names
    // only the destination has no effect.
    if (auto failed = files_.Inject(FileOp::CopyFile, source)) return *failed;
    return inner_->CopyFile(source, name, overwrite);
  }
  FileStatus WriteWholeFile(const Path& name, std::string_view bytes) override {
    if (auto failed = files_.Inject(FileOp::WriteWholeFile, path() / name)) return *failed;
    return inner_->WriteWholeFile(name, bytes);
  }
  FileStatus WriteFileUnsynced(const Path& name, std::string_view bytes) override {
    if (auto failed = files_.Inject(FileOp::WriteFileUnsynced, path() / name)) return *failed;
    return inner_->WriteFileUnsynced(name, bytes);
  }
  std::unique_ptr<ReportFile> OpenReportFile(const Path& name, FileStatus& status) override {
    // The faults for writing, syncing and closing are looked up by this path as well, not by the
    // bare name.
    const Path whole = path() / name;
    if (auto failed = files_.Inject(FileOp::OpenReportFile, whole)) {
      status = *failed;
      return nullptr;
    }
    return files_.FaultyReport(inner_->OpenReportFile(name, status), whole);
  }
  FileStatus RenameFile(const Path& from, const Path& to) override {
    // Matched by the new name. The hook below runs only for a rename that is really going to be
    // tried, and it gets whole paths like the hook of the rename by path.
    if (auto failed = files_.Inject(FileOp::RenameFile, path() / to)) return *failed;
    if (files_.before_rename) files_.before_rename(path() / from, path() / to);
    return inner_->RenameFile(from, to);
  }
  // Neither recorded nor open to faults, like the removals below: these calls return nothing
  // through which a failure could be reported.
  void FlushFolder() override { inner_->FlushFolder(); }
  FileStatus LinkFile(const Path& existing, const Path& link) override {
    if (auto failed = files_.Inject(FileOp::LinkFile, path() / existing)) return *failed;
    return inner_->LinkFile(existing, link);
  }
  void RemoveFile(const Path& name) override { inner_->RemoveFile(name); }
  void RemoveStaleTemporaries() override { inner_->RemoveStaleTemporaries(); }
  void RemoveStaleTemporariesAmong(const std::vector<Path>& names) override {
    inner_->RemoveStaleTemporariesAmong(names);
  }
  std::unique_ptr<FolderLock> LockFolder(FileStatus& status) override {
    if (auto failed = files_.Inject(FileOp::LockFolder, path() / kFolderLockName)) {
      status = *failed;
      return nullptr;
    }
    return inner_->LockFolder(status);
  }

 private:
  // Borrowed: the services hold the faults and the list of calls for all their folders, so they
  // must outlive each folder opened from them.
  FaultyFileServices& files_;
  std::unique_ptr<WriteFolder> inner_;
};

}  // namespace

// The common step of the folder calls: an empty result means go on to the inner folder, a status
// is the failure to return. The call is recorded before the fault is looked up, so failed calls
// are counted too.
std::optional<FileStatus> FaultyFileServices::Inject(FileOp op, const Path& path) {
  Record(op, path);
  const Fault* fault = Find(op, path);
  if (fault == nullptr) return std::nullopt;
  if (fault->out_of_memory) throw std::bad_alloc();
  return FileStatus::Failed(fault->reason);
}

std::unique_ptr<ReportFile> FaultyFileServices::FaultyReport(std::unique_ptr<ReportFile> inner,
                                                             const Path& path) {
  // A file that did not open stays null, and the status set by the inner call tells the reason.
  if (inner == nullptr) return nullptr;
  return std::make_unique<FaultyReportFile>(std::move(inner), Find(FileOp::WriteReportLine, path),
                                            Find(FileOp::SyncReportFile, path),
                                            Find(FileOp::CloseReportFile, path));
}

std::unique_ptr<WriteFolder> FaultyFileServices::OpenWriteFolder(const Path& path,
                                                                 FileStatus& status) {
  if (auto failed = Inject(FileOp::OpenFolder, path)) {
    status = *failed;
    return nullptr;
  }
  auto folder = inner_.OpenWriteFolder(path, status);
  if (folder == nullptr) return nullptr;
  return std::make_unique<FaultyWriteFolder>(*this, std::move(folder));
}

void FaultyFileServices::Record(FileOp op, const Path& path) {
  // Guards the list against calls from several threads. The faults are read without this lock, so
  // they have to be added before such threads start.
  std::lock_guard lock(calls_mutex_);
  calls.emplace_back(op, path);
}

// Gives the first fault for the operation whose name_part occurs anywhere in the last part of the
// path, or is empty. A fault for "a.srd" therefore also hits "data.srd", and folder names further
// up do not count. The pointer leads into faults_ and is not the caller's to free.
const Fault* FaultyFileServices::Find(FileOp op, const Path& path) const {
  std::string name = path.filename().string();
  for (const Fault& fault : faults_) {
    if (fault.op == op &&
        (fault.name_part.empty() || name.find(fault.name_part) != std::string::npos)) {
      return &fault;
    }
  }
  return nullptr;
}

FileStatus FaultyFileServices::CheckFolder(const Path& path) {
  Record(FileOp::CheckFolder, path);
  if (const Fault* fault = Find(FileOp::CheckFolder, path)) {
    return FileStatus::Failed(fault->reason);
  }
  return inner_.CheckFolder(path);
}

Listing FaultyFileServices::ListMatchingNames(const Path& folder, std::string_view extension) {
  Record(FileOp::ListMatchingNames, folder);
  // The folder is listed before the fault is applied, so the names found stay in the listing
  // beside the failed status, as after a read that broke off.
  Listing listing = inner_.ListMatchingNames(folder, extension);
  if (const Fault* fault = Find(FileOp::ListMatchingNames, folder)) {
    if (fault->out_of_memory) throw std::bad_alloc();
    listing.status = FileStatus::Failed(fault->reason);
  }
  return listing;
}

// The disk's own one read of the folder, with the faults of the narrower
// listings it stands for.
Listing FaultyFileServices::ListFolder(const Path& folder, const FolderQuery& query) {
  // Recorded under the narrower operations, so tests that count or fail those need not know which
  // way the folder was read.
  Record(FileOp::ListMatchingNames, folder);
  if (query.subfolders) Record(FileOp::ListSubfolders, folder);
  Listing listing = inner_.ListFolder(folder, query);
  if (const Fault* fault = Find(FileOp::ListMatchingNames, folder)) {
    if (fault->out_of_memory) throw std::bad_alloc();
    listing.status = FileStatus::Failed(fault->reason);
    // After a failed read the listing must not claim to know all the temporaries.
    listing.temporaries_listed = false;
  }
  // Subfolders have a status of their own, so this fault leaves the one for the names as it is. It
  // counts only when subfolders were asked for.
  if (const Fault* fault = Find(FileOp::ListSubfolders, folder); fault && query.subfolders) {
    listing.subfolders_status = FileStatus::Failed(fault->reason);
  }
  return listing;
}

Listing FaultyFileServices::ListSubfolders(const Path& folder) {
  Record(FileOp::ListSubfolders, folder);
  Listing listing = inner_.ListSubfolders(folder);
  if (const Fault* fault = Find(FileOp::ListSubfolders, folder)) {
    listing.status = FileStatus::Failed(fault->reason);
  }
  return listing;
}

FileStatus FaultyFileServices::ReadWholeFile(const Path& path, std::string& contents,
                                             std::uint64_t largest, ReadRoom* room) {
  Record(FileOp::ReadWholeFile, path);
  // Runs before the fault is looked up and before the file is read, so what the hook changes on
  // the disk is what the read finds.
  if (before_read) before_read(path);
  const Fault* fault = Find(FileOp::ReadWholeFile, path);
  if (fault != nullptr && fault->out_of_memory) {
    if (room == nullptr) throw std::bad_alloc();
    // The allocation for the bytes fails once their room is granted, as a
    // disk's read would, so that the room is given back on that path too.
    struct FailingAllocation final : ReadRoom {
      ReadRoom& granted;
      explicit FailingAllocation(ReadRoom& room) : granted(room) {}
      bool Reserve(std::uint64_t bytes) override {
        // Only a granted reservation ends in the exception, which then unwinds through the inner
        // read. A refusal is passed on as it is.
        if (granted.Reserve(bytes)) throw std::bad_alloc();
        return false;
      }
    } failing(*room);
    // The status is dropped because the call ends in std::bad_alloc in any case: thrown from
    // Reserve, or by the next line when the room was refused or never asked for.
    inner_.ReadWholeFile(path, contents, largest, &failing);
    throw std::bad_alloc();
  }
  FileStatus status = inner_.ReadWholeFile(path, contents, largest, room);
  if (fault == nullptr) return status;
  // Leaves the beginning of the file beside the failure: with after_bytes 4, a 16-byte file gives
  // its first 4 bytes. Callers have to discard them, as ReadSource does.
  if (contents.size() > fault->after_bytes) contents.resize(fault->after_bytes);
  return FileStatus::Failed(fault->reason);
}

FileStatus FaultyFileServices::CreateFolder(const Path& path) {
  Record(FileOp::CreateFolder, path);
  if (const Fault* fault = Find(FileOp::CreateFolder, path))
    return FileStatus::Failed(fault->reason);
  return inner_.CreateFolder(path);
}

FileStatus FaultyFileServices::CopyFile(const Path& source, const Path& destination,
                                        bool overwrite) {
  Record(FileOp::CopyFile, source);
  if (const Fault* fault = Find(FileOp::CopyFile, source)) {
    if (fault->out_of_memory) throw std::bad_alloc();
    return FileStatus::Failed(fault->reason);
  }
  return inner_.CopyFile(source, destination, overwrite);
}

FileStatus FaultyFileServices::WriteWholeFile(const Path& path, std::string_view bytes) {
  Record(FileOp::WriteWholeFile, path);
  // The fault returns before the inner services are called, so no part of the file is written.
  if (const Fault* fault = Find(FileOp::WriteWholeFile, path)) {
    return FileStatus::Failed(fault->reason);
  }
  return inner_.WriteWholeFile(path, bytes);
}

FileStatus FaultyFileServices::WriteFileUnsynced(const Path& path, std::string_view bytes) {
  Record(FileOp::WriteFileUnsynced, path);
  if (const Fault* fault = Find(FileOp::WriteFileUnsynced, path)) {
    return FileStatus::Failed(fault->reason);
  }
  return inner_.WriteFileUnsynced(path, bytes);
}

// One call, recorded with its last folder, which a fault names.
FileStatus FaultyFileServices::SyncWrittenFiles(const std::vector<Path>& folders) {
  // With no folders the path is empty, and only a fault without a name_part can match it.
  const Path last = folders.empty() ? Path() : folders.back();
  Record(FileOp::SyncWrittenFiles, last);
  if (const Fault* fault = Find(FileOp::SyncWrittenFiles, last)) {
    return FileStatus::Failed(fault->reason);
  }
  return inner_.SyncWrittenFiles(folders);
}

std::unique_ptr<ReportFile> FaultyFileServices::OpenReportFile(const Path& path,
                                                               FileStatus& status) {
  Record(FileOp::OpenReportFile, path);
  if (const Fault* fault = Find(FileOp::OpenReportFile, path)) {
    if (fault->out_of_memory) throw std::bad_alloc();
    status = FileStatus::Failed(fault->reason);
    return nullptr;
  }
  // The path goes along so that the opened file gets its own faults for writing, syncing and
  // closing.
  return FaultyReport(inner_.OpenReportFile(path, status), path);
}

FileStatus FaultyFileServices::RenameFile(const Path& from, const Path& to) {
  Record(FileOp::RenameFile, to);
  // Matched by the destination, so one fault stops each rename to that name, whether it brings a
  // new file or puts an old one back. The hook is skipped then.
  if (const Fault* fault = Find(FileOp::RenameFile, to)) return FileStatus::Failed(fault->reason);
  if (before_rename) before_rename(from, to);
  return inner_.RenameFile(from, to);
}

FileStatus FaultyFileServices::LinkFile(const Path& existing, const Path& link) {
  // Matched by the file that already exists; the new link's name plays no part.
  Record(FileOp::LinkFile, existing);
  if (const Fault* fault = Find(FileOp::LinkFile, existing)) {
    return FileStatus::Failed(fault->reason);
  }
  return inner_.LinkFile(existing, link);
}

void FaultyFileServices::FlushFolder(const Path& folder) { inner_.FlushFolder(folder); }

// Removals do not appear in the list of calls, so a test has to look for the file itself.
void FaultyFileServices::RemoveFile(const Path& path) { inner_.RemoveFile(path); }

std::unique_ptr<FolderLock> FaultyFileServices::LockFolder(const Path& folder, FileStatus& status) {
  // The lock file's path is what is recorded and matched, so a fault has to name the lock file or
  // nothing; the folder's own name does not match.
  const Path lock_file = folder / kFolderLockName;
  Record(FileOp::LockFolder, lock_file);
  if (const Fault* fault = Find(FileOp::LockFolder, lock_file)) {
    status = FileStatus::Failed(fault->reason);
    return nullptr;
  }
  return inner_.LockFolder(folder, status);
}

}  // namespace colvane
