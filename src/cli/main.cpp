// colvane-cli: the folder run for scripts and build servers.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "cli/stop_signals.h"
#include "cli/terminal_text.h"
#include "cli/terminal_view.h"
#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "run/folder_run.h"

#ifdef _WIN32
#include <io.h>
#define colvane_isatty _isatty
#define colvane_fileno _fileno
#else
#include <unistd.h>
#define colvane_isatty isatty
#define colvane_fileno fileno
#endif

namespace {

// Exit statuses that scripts can test.
constexpr int kExitCompleted = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr int kExitReportsFailed = 3;
constexpr int kExitPartial = 4;       // reports written, but some listed file was not handled
constexpr int kExitSignalBase = 128;  // + the signal, as a shell reports a run ended by one

// The terminal view, with names in messages made harmless for the terminal and
// a stop asked for by a signal.
class CliView : public colvane::TerminalView {
 public:
  using TerminalView::TerminalView;
  void ShowError(const std::string& message) override {
    TerminalView::ShowError(colvane::TerminalText(message));
  }
  void ShowWarning(const std::string& message) override {
    TerminalView::ShowWarning(colvane::TerminalText(message));
  }
  bool StopRequested() override { return colvane::StopSignal() != 0; }
};

}  // namespace

int main(int argc, char** argv) {
  colvane::CatchStopSignals();
  CLI::App app{
      "Lists the result columns of every DataWindow export (.srd) in FOLDER and writes\n"
      "ex_cols.txt and FilesProcessed.txt into it.",
      "colvane-cli"};
  std::string folder;
  bool no_copy = false;
  bool quiet = false;
  app.add_option("FOLDER", folder, "the folder that holds the .srd files")->required();
  app.add_flag("--no-copy", no_copy, "do not copy failed files into FOLDER/Error_files");
  app.add_flag("--quiet", quiet, "no progress line and no completion message");
  app.set_version_flag("--version", std::string("colvane ") + COLVANE_VERSION_TEXT);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    int status = app.exit(error);
    return status == 0 ? kExitCompleted : kExitUsage;
  }

  colvane::TerminalViewOptions options;
  options.quiet = quiet;
  options.progress = colvane_isatty(colvane_fileno(stderr)) != 0;
  CliView view(options, stdout, stderr);
  colvane::DiskFileServices files;
  colvane::RunOptions run_options;
  run_options.folder = colvane::PathFromText(folder);
  run_options.copy_failed = !no_copy;

  const colvane::RunResult result = colvane::StartRun(run_options, {files, view});
  switch (result.outcome) {
    case colvane::RunOutcome::Completed:
      return result.totals.unreadable > 0 || result.totals.not_copied > 0 ? kExitPartial
                                                                          : kExitCompleted;
    case colvane::RunOutcome::Refused:
      return kExitRefused;
    case colvane::RunOutcome::Stopped:
      return kExitSignalBase + colvane::StopSignal();
    case colvane::RunOutcome::ReportsFailed:
      return kExitReportsFailed;
  }
  return kExitReportsFailed;
}
