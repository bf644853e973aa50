// The commit of a run's reports: second names for the earlier reports, the
// renames, and putting the earlier reports back when one fails.
#include "run/staged_commit.h"

#include "platform/temporary_name.h"

namespace colvane {

std::optional<RunError> CommitStagedFiles(FileServices& files, const Path& folder,
                                          const std::vector<StagedFile>& staged) {
  // From the first rename to the last the folder's lock is held: runs side by
  // side on one folder leave the reports of one of them, never some of each.
  FileStatus locked;
  const std::unique_ptr<FolderLock> lock = files.LockFolder(folder, locked);
  if (lock == nullptr) {
    DiscardStagedFiles(files, staged);
    return RunError{RunErrorKind::FolderNotLocked, folder / kFolderLockName, locked.error};
  }
  // The earlier report under a second name until every report is in place,
  // so that it can be put back. Where the file system has no second names it
  // cannot; it is never moved aside, since what stands under that name may be
  // anything (a folder in the way fails the rename below instead).
  std::vector<Path> earlier(staged.size());
  std::vector<FileStatus> kept(staged.size());
  for (size_t i = 0; i < staged.size(); ++i) {
    earlier[i] = TemporaryPath(staged[i].destination);
    kept[i] = files.LinkFile(staged[i].destination, earlier[i]);
  }
  size_t renamed = 0;
  FileStatus failed;
  for (; renamed < staged.size(); ++renamed) {
    failed = files.RenameFile(staged[renamed].temporary, staged[renamed].destination);
    if (!failed.ok()) break;
  }
  if (renamed == staged.size()) {
    // Once, after the last rename: the time between the renames stays as short as it can.
    files.FlushFolder(folder);
    for (size_t i = 0; i < staged.size(); ++i) {
      if (kept[i].ok()) files.RemoveFile(earlier[i]);
    }
    return std::nullopt;
  }

  RunError error{RunErrorKind::ReportNotWritten, staged[renamed].destination, failed.error};
  // The reports already renamed as they were: the earlier one back in its
  // place, or, when there was none, none.
  for (size_t i = renamed; i-- > 0;) {
    const Path& report = staged[i].destination;
    if (kept[i].not_found) {
      files.RemoveFile(report);
    } else if (!kept[i].ok()) {
      error.restore.push_back({report, {}, kept[i].error});
    } else if (FileStatus back = files.RenameFile(earlier[i], report); !back.ok()) {
      // Kept under that name rather than lost.
      error.restore.push_back({report, earlier[i], back.error});
      kept[i] = FileStatus::Failed(back.error);
    } else {
      kept[i] = FileStatus::Failed("put back");
    }
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (kept[i].ok()) files.RemoveFile(earlier[i]);
    if (i >= renamed) files.RemoveFile(staged[i].temporary);
  }
  return error;
}

void DiscardStagedFiles(FileServices& files, const std::vector<StagedFile>& staged) {
  for (const StagedFile& file : staged) files.RemoveFile(file.temporary);
}

}  // namespace colvane
