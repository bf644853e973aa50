// Names for the files a run writes before it renames them into place: hidden,
// never ending in ".srd", and unique, so that neither a second run in the same
// folder nor a file planted there in advance can stand in the way.
#pragma once

#include "platform/file_services.h"

namespace colvane {

// A new name beside `file` in its folder: "." + its name + "." + 16 random hex
// digits + ".colvane-tmp".
Path TemporaryPath(const Path& file);

}  // namespace colvane
