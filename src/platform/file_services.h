// The file and folder operations of a folder run, behind an interface so that
// tests can make any of them fail. The run never touches std::filesystem itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace colvane {

using Path = std::filesystem::path;

// Outcome of a file operation: empty on success, otherwise the system's reason
// as message text (see MessageText: UTF-8 on Windows).
struct FileStatus {
  std::string error;
  bool not_found = false;  // failed because the file or folder does not exist
  bool link = false;       // refused because a link stands there, which is never followed

  bool ok() const { return error.empty(); }
  static FileStatus Failed(std::string reason) { return FileStatus{std::move(reason)}; }
  static FileStatus NotFound(std::string reason) { return FileStatus{std::move(reason), true}; }
  static FileStatus Link(std::string reason) { return FileStatus{std::move(reason), false, true}; }
};

// A name that matched but whose file could not be examined, and why.
struct UnexaminedName {
  Path name;
  std::string reason;
};

// The files of one folder listing, bare names only, in the order the run takes them.
struct Listing {
  std::vector<Path> names;
  FileStatus status;
  // Matching names whose kind could not be told (not dangling links, which are no files).
  std::vector<UnexaminedName> unexamined;
  // Of ListFolder only: the subfolders asked for, sorted, and why they could
  // not all be listed, when a read of its own failed.
  std::vector<Path> subfolders;
  FileStatus subfolders_status;
  // Of ListFolder only: the names of TemporaryPath's form, when the listing
  // looked for them (`temporaries_listed`); a caller without them looks again.
  std::vector<Path> temporaries;
  bool temporaries_listed = false;
};

// What one read of a folder is to find.
struct FolderQuery {
  // Files as ListMatchingNames finds them, for each of these extensions; ""
  // matches every name.
  std::vector<std::string_view> extensions;
  bool subfolders = false;   // the folders ListSubfolders finds, too
  bool temporaries = false;  // and the names of TemporaryPath's form, of anything but folders
};

// A report being written. Closing it flushes it to the disk; a report dropped
// without CloseReportFile is closed by its destructor and counts as unfinished.
class ReportFile {
 public:
  virtual ~ReportFile() = default;
  // Writes the text, then CR LF.
  virtual FileStatus WriteReportLine(std::string_view text) = 0;
  // Puts what is written so far on the disk, so that the close has less to
  // wait for. A report that has no disk behind it has nothing to do.
  virtual FileStatus SyncReportFile() { return {}; }
  virtual FileStatus CloseReportFile() = 0;
};

// The file whose advisory lock a run holds while it puts its reports in
// place, hidden in the run's folder (on Windows by its attribute too). It stays
// there: a lock file removed again could be locked by two runs at once.
inline constexpr char kFolderLockName[] = ".colvane.lock";

// Held from LockFolder until it is dropped.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// A folder opened once to write into: every file it makes, renames, links or
// removes is named relative to the open folder (its handle), never by a path
// from the root, so that the folder renamed away and something else (a link
// to another folder) put under its name meanwhile receives nothing. Names are
// bare file names; each call does what the FileServices call of that name
// does to the file of that name in this folder.
class WriteFolder {
 public:
  virtual ~WriteFolder() = default;
  // The path the folder was opened by, for messages; it may name another folder by now.
  virtual const Path& path() const = 0;

  // The folder `name` directly in this one. A link standing there is refused
  // (`link` set), never followed, unless `follow_link`; a missing folder
  // fails with `not_found`, anything but a folder with the system's reason.
  virtual std::unique_ptr<WriteFolder> OpenFolder(const Path& name, bool follow_link,
                                                  FileStatus& status) = 0;
  virtual FileStatus CreateFolder(const Path& name) = 0;
  virtual FileStatus CopyFile(const Path& source, const Path& name, bool overwrite) = 0;
  virtual FileStatus WriteWholeFile(const Path& name, std::string_view bytes) = 0;
  virtual FileStatus WriteFileUnsynced(const Path& name, std::string_view bytes) = 0;
  virtual std::unique_ptr<ReportFile> OpenReportFile(const Path& name, FileStatus& status) = 0;
  virtual FileStatus RenameFile(const Path& from, const Path& to) = 0;
  virtual void FlushFolder() = 0;
  virtual FileStatus LinkFile(const Path& existing, const Path& link) = 0;
  virtual void RemoveFile(const Path& name) = 0;
  virtual void RemoveStaleTemporaries() {}
  // The same for the temporaries among `names` only, as a listing of the
  // folder found them: the folder is not read again.
  virtual void RemoveStaleTemporariesAmong(const std::vector<Path>& names) { (void)names; }
  virtual std::unique_ptr<FolderLock> LockFolder(FileStatus& status) = 0;
};

// What a read asks, once its file is open and its size known, for the room
// to read it into: the budget of the reads in flight.
class ReadRoom {
 public:
  // False when the bytes are not to be read after all.
  virtual bool Reserve(std::uint64_t bytes) = 0;

 protected:
  ~ReadRoom() = default;
};

// What PrefetchFiles keeps for the thread that asked: dropping it closes
// whatever no read took.
class PrefetchedFiles {
 public:
  virtual ~PrefetchedFiles() = default;
};

class FileServices {
 public:
  virtual ~FileServices() = default;

  // Succeeds for an existing directory only (links followed). A path where
  // nothing stands (the empty path included) fails with `not_found`; anything
  // else with the system's reason ("Not a directory", "File name too long").
  virtual FileStatus CheckFolder(const Path& path) = 0;
  // True only for something existing that is not a directory (links followed).
  virtual bool IsFile(const Path& path) = 0;

  // Regular files directly in `folder` (links to regular files included) whose
  // names end in `extension` in any letter case; no folders, hidden files,
  // FIFOs, sockets or dangling links. Sorted by SortListing. Names whose file
  // cannot be examined go into `unexamined` with the reason.
  virtual Listing ListMatchingNames(const Path& folder, std::string_view extension) = 0;

  // Folders directly in `folder` that a walk of the tree enters: real
  // directories only (a link to a folder could lead back up the tree), and no
  // hidden ones (dot-names on POSIX, the hidden or system attribute on
  // Windows). Sorted by SortListing.
  virtual Listing ListSubfolders(const Path& folder) = 0;

  // Everything `query` asks of `folder`: the names of each extension merged
  // in the order of SortListing, the subfolders, and the temporaries. These
  // file services read the folder once where they can; the default asks
  // ListMatchingNames and ListSubfolders in turn and finds no temporaries.
  virtual Listing ListFolder(const Path& folder, const FolderQuery& query);

  // Reads the whole file into `contents` (replacing what it held, reusing its
  // capacity), up to the size it had when the read began. A file larger than
  // `largest` bytes is not read: the failure names its size. Never creates the
  // file and never opens anything but a regular file. With `room`, the file's
  // size, as the open file tells it, is asked of it before any memory is
  // taken for the bytes; a refusal fails the read.
  virtual FileStatus ReadWholeFile(const Path& path, std::string& contents, std::uint64_t largest,
                                   ReadRoom* room = nullptr) = 0;

  // Asks the system to start reading the files `folder / name` of `names`
  // into its cache without waiting for them, so that reads of them one after
  // another find their bytes there (on a cold cache, many reads in flight
  // rather than one). While the result is held, a ReadWholeFile of one of
  // them on the same thread may read the file opened here instead of opening
  // it again: the file that stood at the path then, with the size and checks
  // ReadWholeFile has at its read. Once dropped, nothing of it stays open.
  // Where the reads lately found their files in the cache, nothing may be
  // done; services without a disk, and systems without the call, do nothing.
  virtual std::unique_ptr<PrefetchedFiles> PrefetchFiles(const Path& folder,
                                                         std::span<const Path> names) {
    (void)folder;
    (void)names;
    return nullptr;
  }

  // Opens the folder `path` to write into it. A link there is followed: the
  // folder a user names may be one; below it, WriteFolder::OpenFolder refuses them.
  virtual std::unique_ptr<WriteFolder> OpenWriteFolder(const Path& path, FileStatus& status) = 0;

  // The calls that write below take a path and act in its folder, opened for
  // the one call; a run writes through the WriteFolder it opened instead.

  // Creates one folder; fails when something of that name exists.
  virtual FileStatus CreateFolder(const Path& path) = 0;

  // Copies `source` into a file made new for it, flushed to the disk: at
  // `destination` itself when `overwrite` is off (failing when anything stands
  // there), otherwise at a temporary beside it that then replaces
  // `destination` (a link there is replaced, never followed). A failed copy
  // leaves nothing behind, and an older copy as it was. Works while the
  // source is open for reading. The copy has the source's permission bits,
  // less the umask: a private file stays private.
  // On Windows the copy never has the read-only attribute, and a read-only
  // older copy is replaced too.
  virtual FileStatus CopyFile(const Path& source, const Path& destination, bool overwrite) = 0;

  // Writes `bytes` as the file `path`: into a new temporary beside it, made
  // exclusively, then renamed over `path`. A reader never sees half a file,
  // and a link standing at `path` is replaced, never written through. The
  // file takes the permission bits of an ordinary file it replaces.
  virtual FileStatus WriteWholeFile(const Path& path, std::string_view bytes) = 0;

  // As WriteWholeFile, for one of many files written together that have no
  // earlier version to protect: it is not waited for to reach the disk, a
  // later SyncWrittenFiles puts it there with all the others.
  virtual FileStatus WriteFileUnsynced(const Path& path, std::string_view bytes) = 0;

  // Puts on the disk every file that WriteFileUnsynced wrote into `folders`,
  // then the folders' entries; the first failure is returned.
  virtual FileStatus SyncWrittenFiles(const std::vector<Path>& folders) = 0;

  // Creates the file as a new one, with the permissions any new file gets.
  // Fails when anything of that name exists, a link included: it never writes
  // through one.
  virtual std::unique_ptr<ReportFile> OpenReportFile(const Path& path, FileStatus& status) = 0;

  // Renames `from` over `to` (both in one folder), replacing `to` (a link named `to` is replaced,
  // not followed); the file takes the permission bits of an ordinary file it
  // replaces. A link standing at `from` is refused: nothing's bits change and
  // no link takes the name. FlushFolder puts the new name on the disk.
  virtual FileStatus RenameFile(const Path& from, const Path& to) = 0;

  // Puts the folder's entries (renames, new files) on the disk, where the
  // system needs to be told; best effort, as some file systems cannot.
  virtual void FlushFolder(const Path& folder) = 0;

  // Gives the file `existing` the second name `link` in its folder (a hard link; a symbolic
  // link named `existing` is linked itself, not followed). Fails with
  // `not_found` when nothing is named `existing`.
  virtual FileStatus LinkFile(const Path& existing, const Path& link) = 0;

  // Removes a file if it exists; failures are of no interest to the caller.
  virtual void RemoveFile(const Path& path) = 0;

  // Removes the temporaries (of TemporaryPath's names) directly in `folder`
  // whose process no longer runs: what a run that was killed left behind.
  // Best effort; file services without a disk have nothing to remove.
  virtual void RemoveStaleTemporaries(const Path& folder) { (void)folder; }

  // Waits for the lock of `folder`'s reports and takes it: an exclusive lock
  // on its kFolderLockName, which is made when missing (with the permissions
  // any new file gets) and refused when a link or anything but a regular file
  // stands there. Held by one caller at a time, across threads and processes.
  virtual std::unique_ptr<FolderLock> LockFolder(const Path& folder, FileStatus& status) = 0;
};

// Orders listed names: ASCII letters compared without case, ties by bytes.
void SortListing(std::vector<Path>& names);

}  // namespace colvane
