// What the window's check boxes say, and the part of it that a run takes.
#pragma once

#include <string>

#include "run/run_options.h"

namespace colvane {

struct WindowChoices {
  bool include_subfolders = false;
  bool read_libraries = false;
  bool copy_failed = true;
  bool write_details = false;
};

// The options of a run on the folder as typed (the run removes the blanks).
RunOptions RunOptionsFor(const std::wstring& folder_text, const WindowChoices& choices);

}  // namespace colvane
