// The file and folder operations of a folder run, behind an interface so that
// tests can make any of them fail. The run never touches std::filesystem itself.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace colvane {

using Path = std::filesystem::path;

// Outcome of a file operation: empty on success, otherwise the system's reason
// as message text (see MessageText: UTF-8 on Windows).
struct FileStatus {
  std::string error;

  bool ok() const { return error.empty(); }
  static FileStatus Failed(std::string reason) { return FileStatus{std::move(reason)}; }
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
};

// A report being written. Closing it flushes; a report dropped without
// CloseReportFile is closed by its destructor and counts as unfinished.
class ReportFile {
 public:
  virtual ~ReportFile() = default;
  // Writes the text, then CR LF.
  virtual FileStatus WriteReportLine(std::string_view text) = 0;
  virtual FileStatus CloseReportFile() = 0;
};

class FileServices {
 public:
  virtual ~FileServices() = default;

  // True only for an existing directory (links followed); false for the empty path.
  virtual bool FolderExists(const Path& path) = 0;
  // True only for something existing that is not a directory (links followed).
  virtual bool IsFile(const Path& path) = 0;

  // Regular files directly in `folder` (links to regular files included) whose
  // names end in `extension` in any letter case; no folders, hidden files,
  // FIFOs, sockets or dangling links. Sorted by SortListing. Names whose file
  // cannot be examined go into `unexamined` with the reason.
  virtual Listing ListMatchingNames(const Path& folder, std::string_view extension) = 0;

  // Reads the whole file into `contents` (replacing what it held, reusing its
  // capacity). Never creates the file and never opens anything but a regular file.
  virtual FileStatus ReadWholeFile(const Path& path, std::string& contents) = 0;

  // Creates one folder; fails when something of that name exists.
  virtual FileStatus CreateFolder(const Path& path) = 0;

  // Copies `source` to the file `destination`, replacing an older copy when
  // `overwrite` is set. Works while the source is open for reading. On Windows
  // the copy never has the read-only attribute, and a read-only older copy is
  // replaced too.
  virtual FileStatus CopyFile(const Path& source, const Path& destination, bool overwrite) = 0;

  // Creates the file, or empties an existing one.
  virtual std::unique_ptr<ReportFile> OpenReportFile(const Path& path, FileStatus& status) = 0;

  // Renames `from` over `to`, replacing `to` (a link named `to` is replaced, not followed).
  virtual FileStatus RenameFile(const Path& from, const Path& to) = 0;

  // Removes a file if it exists; failures are of no interest to the caller.
  virtual void RemoveFile(const Path& path) = 0;
};

// Orders listed names: ASCII letters compared without case, ties by bytes.
void SortListing(std::vector<Path>& names);

}  // namespace colvane
