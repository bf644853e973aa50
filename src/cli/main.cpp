// colvane-cli: the folder run for scripts and build servers.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/stop_signals.h"
#include "cli/terminal_text.h"
#include "cli/terminal_view.h"
#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "run/folder_run.h"
#include "run/source_export.h"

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
  int jobs = 0;
  app.add_option("FOLDER", folder, "the folder that holds the .srd files");
  app.add_flag("--no-copy", no_copy, "do not copy failed files into FOLDER/Error_files");
  app.add_flag("--quiet", quiet, "no progress line and no completion message");
  bool subfolders = false;
  bool libraries = false;
  app.add_flag("--libraries", libraries,
               "also read the DataWindows stored in the .pbl libraries of FOLDER (with "
               "--subfolders, of every folder below it too)");
  app.add_flag("--subfolders", subfolders,
               "also the .srd files of every folder below FOLDER (not hidden ones, .git, .svn, "
               "_BackupFiles or FOLDER/Error_files)");
  std::vector<std::string> export_sources;
  app.add_option("--export-sources", export_sources,
                 "OUTDIR LIBRARY.pbl...: write every source entry of the libraries as the IDE "
                 "exports it, into OUTDIR/LIBRARY.pbl.src/; no run, no report")
      ->expected(2, CLI::detail::expected_max_vector_size)
      ->excludes("FOLDER");
  app.add_option("--jobs", jobs,
                 "files read and analysed side by side (default: hardware threads,\n"
                 "at most 8; 1 reads one file after another)")
      ->check(CLI::Range(1, 64));
  app.set_version_flag("--version", std::string("colvane ") + COLVANE_VERSION_TEXT);
  try {
    app.parse(argc, argv);
    if (folder.empty() && export_sources.empty()) throw CLI::RequiredError("FOLDER");
  } catch (const CLI::ParseError& error) {
    int status = app.exit(error);
    return status == 0 ? kExitCompleted : kExitUsage;
  }

  colvane::TerminalViewOptions options;
  options.quiet = quiet;
  options.progress = colvane_isatty(colvane_fileno(stderr)) != 0;
  CliView view(options, stdout, stderr);
  colvane::DiskFileServices files;
  if (!export_sources.empty()) {
    std::vector<colvane::Path> libraries;
    for (size_t i = 1; i < export_sources.size(); ++i) {
      libraries.push_back(colvane::PathFromText(export_sources[i]));
    }
    const colvane::ExportTotals exported = colvane::ExportLibrarySources(
        files, colvane::PathFromText(export_sources[0]), libraries, view);
    if (!quiet) std::printf("%lld source files exported\n", static_cast<long long>(exported.written));
    return exported.problems == 0 ? kExitCompleted : kExitPartial;
  }
  colvane::RunOptions run_options;
  run_options.folder = colvane::PathFromText(folder);
  run_options.copy_failed = !no_copy;
  run_options.subfolders = subfolders;
  run_options.libraries = libraries;
  run_options.jobs = jobs;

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
