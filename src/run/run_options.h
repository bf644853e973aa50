// What a front end asks of one run: the folder and the switches. Everything a
// run needs to know from its caller travels in here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/column_details.h"
#include "platform/file_services.h"

namespace colvane {

// No export comes near this; a larger file is not read, so that it cannot take
// the run's memory (a sparse file can claim any size).
inline constexpr std::uint64_t kLargestSource = std::uint64_t{1} << 30;

// A PowerBuilder project as a run reads it: its name and its libraries in
// search order (library files or folders of exports), relative to the run's
// folder or absolute.
struct ProjectLibraries {
  std::string name;
  std::vector<Path> libraries;
};

struct RunOptions {
  // The folder as the user gave it; blanks around it are removed by the run.
  Path folder;
  // Copy the sources whose table block cannot be cut out into Error_files.
  bool copy_failed = true;
  // Threads that read and analyse files side by side; 0 for the machine's
  // hardware threads (at most 8), 1 for one file after another on the run's
  // own thread. The reports and messages are the same whatever the number.
  int jobs = 0;
  // Also take the .srd files of every folder below `folder`.
  bool subfolders = false;
  // Also read the DataWindows stored in .pbl libraries.
  bool libraries = false;
  // What the user does to read libraries, in the words of the front end: the
  // refusal of a folder with libraries and no .srd file says it.
  std::string_view libraries_choice = "add --libraries";
  // The parts of each DataWindow's details to read too (for ex_cols.csv,
  // ex_cols.json, ex_refs.csv or a search); the sinks add what they need.
  DetailsNeeds details = {};
  // Also read every other export (.srw .sru .srm .srf .srs .sra) and every
  // source entry of the libraries, and write ex_uses.csv and ex_unused.txt.
  bool uses = false;
  // When given, the run reads these projects' libraries, each once in the
  // order they are first named, instead of listing `folder`, which gets the reports.
  std::vector<ProjectLibraries> projects = {};
  // Sources larger than this many bytes are not read: a warning names them.
  std::uint64_t largest_source = kLargestSource;
};

}  // namespace colvane
