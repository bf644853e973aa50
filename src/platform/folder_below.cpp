// Folders opened or made below an open one.
#include "platform/folder_below.h"

namespace colvane {

std::unique_ptr<WriteFolder> OpenOrMakeFolder(WriteFolder& parent, const Path& name,
                                              bool follow_link, FileStatus& status) {
  std::unique_ptr<WriteFolder> folder = parent.OpenFolder(name, follow_link, status);
  if (folder != nullptr || status.link) return folder;
  const FileStatus made = parent.CreateFolder(name);
  // Opened by its name again, never taken from the making: what stands there
  // now is checked as the first open checked it.
  folder = parent.OpenFolder(name, follow_link, status);
  if (folder == nullptr && !status.link && !made.ok()) status = made;
  return folder;
}

}  // namespace colvane
