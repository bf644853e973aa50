// Names for the files a run writes before it renames them into place: hidden,
// never ending in ".srd", and unique, so that neither a second run in the same
// folder nor a file planted there in advance can stand in the way.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_services.h"

namespace colvane {

// A new name beside `file` in its folder: "." + its name + "." + the process
// id in decimal + "." + 16 random hex digits + ".colvane-tmp", so that a later
// run can tell the temporaries of a run that no longer runs.
Path TemporaryPath(const Path& file);

// The process id in a name TemporaryPath made; nothing for any other name.
std::optional<std::uint64_t> TemporaryOwner(const Path& name);

}  // namespace colvane
