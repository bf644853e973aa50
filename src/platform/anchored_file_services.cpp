// Routing the writes into the anchored folder through its handle.
#include "platform/anchored_file_services.h"

namespace colvane {
namespace {

// The anchor lent out: dropping it leaves the anchor open.
class LentFolder : public WriteFolder {
 public:
  // Holds a reference only, so the anchor must outlive every folder lent out.
  explicit LentFolder(WriteFolder& folder) : folder_(folder) {}
  const Path& path() const override { return folder_.path(); }
  // What comes back is a folder of its own, owned by the caller, and not a lent one.
  std::unique_ptr<WriteFolder> OpenFolder(const Path& name, bool follow_link,
                                          FileStatus& status) override {
    return folder_.OpenFolder(name, follow_link, status);
  }
  FileStatus CreateFolder(const Path& name) override { return folder_.CreateFolder(name); }
  FileStatus CopyFile(const Path& source, const Path& name, bool overwrite) override {
    return folder_.CopyFile(source, name, overwrite);
  }
  FileStatus WriteWholeFile(const Path& name, std::string_view bytes) override {
    return folder_.WriteWholeFile(name, bytes);
  }
  FileStatus WriteFileUnsynced(const Path& name, std::string_view bytes) override {
    return folder_.WriteFileUnsynced(name, bytes);
  }
  std::unique_ptr<ReportFile> OpenReportFile(const Path& name, FileStatus& status) override {
    return folder_.OpenReportFile(name, status);
  }
  FileStatus RenameFile(const Path& from, const Path& to) override {
    return folder_.RenameFile(from, to);
  }
  void FlushFolder() override { folder_.FlushFolder(); }
  FileStatus LinkFile(const Path& existing, const Path& link) override {
    return folder_.LinkFile(existing, link);
  }
  void RemoveFile(const Path& name) override { folder_.RemoveFile(name); }
  void RemoveStaleTemporaries() override { folder_.RemoveStaleTemporaries(); }
  void RemoveStaleTemporariesAmong(const std::vector<Path>& names) override {
    folder_.RemoveStaleTemporariesAmong(names);
  }
  // The lock is the one the anchor gives, owned by the caller; dropping the lent folder does not
  // touch it.
  std::unique_ptr<FolderLock> LockFolder(FileStatus& status) override {
    return folder_.LockFolder(status);
  }

 private:
  WriteFolder& folder_;
};

// "F", "F/" and "F/." name one folder.
Path FolderKey(const Path& folder) { return (folder / "").lexically_normal(); }

}  // namespace

// Compares the text of the two paths and asks nothing of the disk. With the anchor at "/r/F", both
// "/r/F/" and "/r/F/." match, but a relative "F" does not, even when the current folder is "/r",
// and neither does a link that leads there. Callers must therefore build their paths from the
// anchor's own path.
bool AnchoredFileServices::IsAnchor(const Path& folder) const {
  return FolderKey(folder) == FolderKey(anchor_.path());
}

std::unique_ptr<WriteFolder> AnchoredFileServices::OpenWriteFolder(const Path& path,
                                                                   FileStatus& status) {
  if (!IsAnchor(path)) return inner_.OpenWriteFolder(path, status);
  // Cleared because the caller's status may still hold an earlier failure, and lending cannot
  // fail.
  status = {};
  return std::make_unique<LentFolder>(anchor_);
}

FileStatus AnchoredFileServices::CreateFolder(const Path& path) {
  // With the anchor at "F", "F/sub" is made through the handle as "sub", while "F/sub/x" has
  // another parent and goes to the inner services. "F/" has the parent "F" but no file name, so it
  // is not taken for an entry of the anchor.
  return InAnchor(path) ? anchor_.CreateFolder(path.filename()) : inner_.CreateFolder(path);
}

FileStatus AnchoredFileServices::CopyFile(const Path& source, const Path& destination,
                                          bool overwrite) {
  // The destination alone decides. The source is handed on as a whole path, since it may lie in
  // any folder.
  return InAnchor(destination) ? anchor_.CopyFile(source, destination.filename(), overwrite)
                               : inner_.CopyFile(source, destination, overwrite);
}

FileStatus AnchoredFileServices::WriteWholeFile(const Path& path, std::string_view bytes) {
  return InAnchor(path) ? anchor_.WriteWholeFile(path.filename(), bytes)
                        : inner_.WriteWholeFile(path, bytes);
}

FileStatus AnchoredFileServices::WriteFileUnsynced(const Path& path, std::string_view bytes) {
  return InAnchor(path) ? anchor_.WriteFileUnsynced(path.filename(), bytes)
                        : inner_.WriteFileUnsynced(path, bytes);
}

std::unique_ptr<ReportFile> AnchoredFileServices::OpenReportFile(const Path& path,
                                                                 FileStatus& status) {
  // The name is resolved against the open handle, so the report lands in that folder even if its
  // path has since come to mean another.
  return InAnchor(path) ? anchor_.OpenReportFile(path.filename(), status)
                        : inner_.OpenReportFile(path, status);
}

FileStatus AnchoredFileServices::RenameFile(const Path& from, const Path& to) {
  // The anchor's rename takes two names within its one folder, so both paths have to lie directly
  // in it. If either does not, both go on whole, as cutting them to their file names would lose
  // the folder.
  return InAnchor(from) && InAnchor(to) ? anchor_.RenameFile(from.filename(), to.filename())
                                        : inner_.RenameFile(from, to);
}

void AnchoredFileServices::FlushFolder(const Path& folder) {
  // The path here is the folder itself, so it is compared directly and not by its parent.
  IsAnchor(folder) ? anchor_.FlushFolder() : inner_.FlushFolder(folder);
}

FileStatus AnchoredFileServices::LinkFile(const Path& existing, const Path& link) {
  // As with a rename, the anchor can link only between two of its own names.
  return InAnchor(existing) && InAnchor(link)
             ? anchor_.LinkFile(existing.filename(), link.filename())
             : inner_.LinkFile(existing, link);
}

void AnchoredFileServices::RemoveFile(const Path& path) {
  InAnchor(path) ? anchor_.RemoveFile(path.filename()) : inner_.RemoveFile(path);
}

void AnchoredFileServices::RemoveStaleTemporaries(const Path& folder) {
  IsAnchor(folder) ? anchor_.RemoveStaleTemporaries() : inner_.RemoveStaleTemporaries(folder);
}

std::unique_ptr<FolderLock> AnchoredFileServices::LockFolder(const Path& folder,
                                                             FileStatus& status) {
  // Taken through the handle, the lock is on the same folder that the writes above go to, whatever
  // its path leads to by now.
  return IsAnchor(folder) ? anchor_.LockFolder(status) : inner_.LockFolder(folder, status);
}

}  // namespace colvane
