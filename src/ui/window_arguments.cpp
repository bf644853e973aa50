// CLI11 reads the command line as colvane-cli's does; what it would print
// is kept, so that main decides where it goes.
#include "ui/window_arguments.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace colvane {

// Parsing ends in one of three ways: a normal return keeps the default OpenWindow action, while
// help or version requests and bad usage both leave parse() as exceptions, told apart below by
// their exit status.
WindowArguments ParseWindowArguments(int argc, const char* const* argv) {
  CLI::App app{
      "Opens the Colvane window, which lists the result columns of the DataWindow\n"
      "exports (.srd) in a folder into ex_cols.txt and FilesProcessed.txt.",
      "colvane"};
  std::string folder;
  app.add_option("FOLDER", folder,
                 "the folder to put into the folder box (the run waits for Start)");
  app.set_version_flag("--version", std::string("colvane ") + COLVANE_VERSION_TEXT);
  WindowArguments arguments;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    // exit() returns 0 for help and version, with their text in `out`; for a real error it returns
    // nonzero and writes to `err`.
    const int status = app.exit(error, out, err);
    if (status == 0) {
      arguments.action = WindowArguments::Action::Answer;
      arguments.text = out.str();
    } else {
      arguments.action = WindowArguments::Action::Refuse;
      arguments.text = err.str();
      // CLI11's codes vary with the kind of error, so `status` is replaced by the one documented
      // value, 2.
      arguments.status = kWindowUsageStatus;
    }
    return arguments;
  }
  // Counting keeps "not given" (nullopt) distinct from a FOLDER given as an empty string.
  if (app.count("FOLDER") > 0) arguments.folder = folder;
  return arguments;
}

}  // namespace colvane
