// Opening the folders a run writes into below a folder it holds open, making
// them where they are missing, one component at a time.
#pragma once

#include "platform/file_services.h"

namespace colvane {

// The folder `name` directly in `parent`, made when it is missing (one made
// meanwhile by another run is taken as it is). A link standing there is
// refused (`link` set in `status`) unless `follow_link`. When it can be
// neither opened nor made, `status` holds the reason the making failed.
std::unique_ptr<WriteFolder> OpenOrMakeFolder(WriteFolder& parent, const Path& name,
                                              bool follow_link, FileStatus& status);

}  // namespace colvane
