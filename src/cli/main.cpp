// colvane-cli: the folder run for scripts and build servers.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/stop_signals.h"
#include "cli/terminal_output.h"
#include "cli/terminal_text.h"
#include "cli/terminal_view.h"
#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "present/run_messages.h"
#include "present/view_sink.h"
#include "present/viewed_run.h"
#include "reports/details_reports.h"
#include "reports/details_writer.h"
#include "reports/find_printer.h"
#include "reports/uses_sink.h"
#include "run/folder_run.h"
#include "run/source_export.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_name.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/command_line.h"
#define colvane_isatty _isatty
#define colvane_fileno _fileno
#else
#include <fcntl.h>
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

// The warnings of DataWindow names in more than one place that a terminal
// shows; a workspace can have hundreds, which would push everything else off
// the screen. Standard error to a file or a pipe gets them all.
constexpr std::int64_t kDuplicatesOnTerminal = 20;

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

// The arguments as message text, and the folder path each of them names.
struct Arguments {
  std::vector<std::string> texts;
  std::map<std::string, colvane::Path> paths;
};

#ifdef _WIN32
// From the wide command line, so that a folder named in any script arrives whole.
Arguments TakeArguments(int, char**) {
  Arguments arguments;
  for (std::wstring& wide : colvane::SplitCommandLine(GetCommandLineW())) {
    std::string text = colvane::Utf8Text(wide);
    arguments.paths.emplace(text, colvane::Path(std::move(wide)));
    arguments.texts.push_back(std::move(text));
  }
  return arguments;
}
#else
Arguments TakeArguments(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.texts.emplace_back(argv[i]);
    arguments.paths.emplace(argv[i], colvane::Path(argv[i]));
  }
  return arguments;
}
#endif

// Parse errors read like every other error of the program.
std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
  return "colvane-cli: error: " + CLI::FailureMessage::simple(app, error);
}

// The unexpected argument that looks like an option, if one does, so that it
// is called what it is; empty when none does.
std::string UnknownOption(const CLI::App& app, const CLI::ParseError& error) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) == nullptr) return {};
  for (const std::string& extra : app.remaining()) {
    if (extra.size() > 1 && extra[0] == '-') return extra;
  }
  return {};
}

#ifndef _WIN32
// A standard stream the program was started without would hand its number to
// the first file the run opens, and a message would be written into a report.
// /dev/null read-only stands in its place: a write there fails, as it should.
void OccupyClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}
#endif

// A path in the help as the system writes it: with "\\" on Windows.
std::string HelpPath(std::string text) {
#ifdef _WIN32
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
#endif
  return text;
}

// The exit statuses, as --help gives them; the manual page and the readmes
// are held against this text by a test.
constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0             the run completed and its reports were written\n"
    "  1             the run was refused: the folder does not exist, is a file, or holds\n"
    "                no .srd file\n"
    "  2             bad usage\n"
    "  3             the reports could not be written; the earlier reports are left as\n"
    "                they were\n"
    "  4             the reports were written, but a listed file or folder could not be\n"
    "                read, or a failed file not copied; with --export-sources, something\n"
    "                could not be exported\n"
    "  128 + signal  the run was stopped by a signal (130 for Ctrl-C); the earlier\n"
    "                reports are left as they were";

// What the command line asks for, once parsed.
struct Command {
  std::string folder;
  bool no_copy = false;
  bool quiet = false;
  int jobs = 0;
  bool subfolders = false;
  bool libraries = false;
  bool csv = false;
  bool json = false;
  bool refs = false;
  std::string project;
  bool find_given = false;
  std::string find;
  bool uses = false;
  bool find_uses_given = false;
  std::string find_uses;
  std::vector<std::string> export_sources;
};

// The terminal's view of a run and the disk, for every command.
struct Terminal {
  CliView view;
  colvane::DiskFileServices files;
  const Arguments& arguments;
  std::int64_t duplicates_shown;

  // An argument as the path it names, whole, as the system gave it.
  colvane::Path PathOf(const std::string& text) const {
    const auto given = arguments.paths.find(text);
    if (given != arguments.paths.end()) return given->second;
#ifdef _WIN32
    return colvane::Path(colvane::WideFromUtf8(text));
#else
    return colvane::Path(text);
#endif
  }
};

int RunStatus(const colvane::RunResult& result) {
  switch (result.outcome) {
    case colvane::RunOutcome::Completed:
      return result.totals.unreadable > 0 || result.totals.not_copied > 0 ||
                     result.totals.unlisted > 0 || result.totals.missing > 0
                 ? kExitPartial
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

// The options of a run over FOLDER: a PowerBuilder solution or project named
// as FOLDER gives its projects, and its folder gets the reports. When it
// cannot be read (or --project names no solution), the status to end with.
std::optional<int> TakeRunOptions(const Command& command, Terminal& terminal,
                                  colvane::RunOptions& options) {
  options.folder = terminal.PathOf(command.folder);
  options.copy_failed = !command.no_copy;
  options.subfolders = command.subfolders;
  options.libraries = command.libraries;
  options.jobs = command.jobs;
  options.uses = command.uses;
  if (colvane::IsWorkspaceFile(colvane::TrimBlanks(options.folder))) {
    colvane::Workspace workspace = colvane::ReadWorkspace(
        terminal.files, colvane::TrimBlanks(options.folder), command.project);
    if (!workspace.status.ok()) {
      terminal.view.ShowError(workspace.status.error);
      return kExitRefused;
    }
    options.folder = workspace.folder;
    options.projects = std::move(workspace.projects);
  } else if (!command.project.empty()) {
    colvane::WriteText(stderr,
                       "colvane-cli: error: --project needs a solution (.pbsln) as FOLDER\n"
                       "Run with --help for more information.\n");
    return kExitUsage;
  }
  return std::nullopt;
}

// The folder run: the two reports and the details asked for.
int RunFolder(const Command& command, Terminal& terminal) {
  colvane::DetailsWriter details(command.csv, command.json, command.refs);
  std::vector<colvane::RunSink*> more_sinks;
  if (command.csv || command.json || command.refs) more_sinks.push_back(&details);
  colvane::RunOptions options;
  if (const std::optional<int> refused = TakeRunOptions(command, terminal, options))
    return *refused;
  return RunStatus(colvane::StartViewedRun(options, terminal.files, terminal.view, more_sinks,
                                           {.column_blocks = false,
                                            .file_lines = false,
                                            .duplicates_shown = terminal.duplicates_shown}));
}

// A search: a run whose only outputs are a printer of rows on standard output
// and the terminal's view; it writes and copies nothing.
template <typename Printer>
int RunSearch(const Command& command, Terminal& terminal, bool uses, Printer& printer) {
#ifdef _WIN32
  // The rows end in CR LF already; a text-mode stream would add a CR to each.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  colvane::RunOptions options;
  if (const std::optional<int> refused = TakeRunOptions(command, terminal, options))
    return *refused;
  options.copy_failed = false;
  options.uses = uses;
  colvane::ViewSink view_sink(terminal.view, {.column_blocks = false,
                                              .file_lines = false,
                                              .completion = false,
                                              .duplicates_shown = terminal.duplicates_shown});
  const colvane::RunResult result = colvane::StartRun(
      options, {terminal.files, {&printer, &view_sink}, [] { return colvane::StopSignal() != 0; }});
  if (result.outcome == colvane::RunOutcome::Completed) {
    // The rows are the search's only output: a full disk or a closed stream
    // loses them, and the first failed write is the search's failure.
    if (const std::optional<colvane::RunError> lost = printer.WriteError()) {
      terminal.view.ShowError(colvane::ErrorMessage(*lost));
      return kExitReportsFailed;
    }
    return kExitCompleted;
  }
  return RunStatus(result);
}

// --find TABLE[.COLUMN]: the rows of every use of the table or column.
int Find(const Command& command, Terminal& terminal) {
  colvane::FindName name;
  if (!colvane::ParseFindName(command.find, name)) {
    colvane::WriteText(stderr, "colvane-cli: error: --find takes TABLE or TABLE.COLUMN, not \"" +
                                   command.find + "\"\nRun with --help for more information.\n");
    return kExitUsage;
  }
  colvane::FindPrinter printer(name, stdout);
  return RunSearch(command, terminal, false, printer);
}

// --find-uses DATAWINDOW: the rows of ex_uses.csv that name it.
int FindUses(const Command& command, Terminal& terminal) {
  if (command.find_uses.find_first_not_of(" \t") == std::string::npos) {
    colvane::WriteText(stderr,
                       "colvane-cli: error: --find-uses takes the name of a DataWindow\n"
                       "Run with --help for more information.\n");
    return kExitUsage;
  }
  colvane::FindUsesPrinter printer(command.find_uses, stdout);
  return RunSearch(command, terminal, true, printer);
}

// --export-sources OUTDIR LIBRARY...: every source entry of the libraries, as the IDE exports it.
int ExportSources(const Command& command, Terminal& terminal) {
  std::vector<colvane::Path> libraries;
  for (size_t i = 1; i < command.export_sources.size(); ++i) {
    libraries.push_back(terminal.PathOf(command.export_sources[i]));
  }
  colvane::ViewSink view_sink(terminal.view);
  const colvane::ExportTotals exported = colvane::ExportLibrarySources(
      terminal.files, terminal.PathOf(command.export_sources[0]), libraries, view_sink,
      [] { return colvane::StopSignal() != 0; });
  if (!command.quiet) {
    std::printf("%lld source files exported\n", static_cast<long long>(exported.written));
  }
  if (exported.stopped) return kExitSignalBase + colvane::StopSignal();
  return exported.problems == 0 ? kExitCompleted : kExitPartial;
}

}  // namespace

// A search or an export that runs out of memory ends as a failure that says
// so, never as an abort (a folder run catches its own).
int main(int argc, char** argv) try {
#ifndef _WIN32
  OccupyClosedStandardStreams();
#endif
  colvane::CatchStopSignals();
  CLI::App app{
      "Lists the result columns of every DataWindow export (.srd) in FOLDER and writes\n"
      "ex_cols.txt and FilesProcessed.txt into it.",
      "colvane-cli"};
  Command command;
  // Checked after the parse, so that an unknown option is named before a missing folder.
  CLI::Option* folder_option =
      app.add_option("FOLDER", command.folder,
                     "the folder that holds the .srd files, or a PowerBuilder solution (.pbsln) "
                     "or project (.pbproj), whose libraries are read in their search order and "
                     "whose folder gets the reports");
  app.add_flag("--no-copy", command.no_copy,
               HelpPath("do not copy failed files into FOLDER/Error_files"));
  app.add_flag("--quiet", command.quiet, "no progress line and no completion message");
  app.add_flag("--libraries", command.libraries,
               "also read the DataWindows stored in the .pbl libraries of FOLDER (with "
               "--subfolders, of every folder below it too)");
  app.add_flag("--subfolders", command.subfolders,
               HelpPath("also the .srd files of every folder below FOLDER (not hidden ones, .git, "
                        ".svn, _BackupFiles or FOLDER/Error_files)"));
  app.add_option("--project", command.project,
                 "NAME: of the solution given as FOLDER, only the project NAME (its .pbproj "
                 "file's name)");
  app.add_option("--export-sources", command.export_sources,
                 HelpPath("OUTDIR LIBRARY.pbl...: write every source entry of the libraries as "
                          "the IDE exports it, into OUTDIR/LIBRARY.pbl.src/; no run, no report"))
      ->expected(2, CLI::detail::expected_max_vector_size)
      ->excludes("FOLDER");
  app.add_flag("--csv", command.csv,
               HelpPath("also write FOLDER/ex_cols.csv: every column entry's details"));
  app.add_flag("--json", command.json,
               HelpPath("also write FOLDER/ex_cols.json: the same details, as JSON"));
  app.add_flag("--refs", command.refs,
               HelpPath("also write FOLDER/ex_refs.csv: every table and column each DataWindow "
                        "uses, with the role of the use"));
  CLI::Option* find_option =
      app.add_option("--find", command.find,
                     "TABLE or TABLE.COLUMN: print the ex_refs.csv rows of every use of it (its "
                     "role too: column, select, where, ...); writes nothing")
          ->excludes("--export-sources");
  app.add_flag("--uses", command.uses,
               HelpPath("also read the other exports (.srw .sru .srm .srf .srs .sra) and write "
                        "FOLDER/ex_uses.csv (which objects use each DataWindow) and "
                        "FOLDER/ex_unused.txt (the DataWindows nothing uses)"));
  CLI::Option* find_uses_option =
      app.add_option("--find-uses", command.find_uses,
                     "DATAWINDOW: print the ex_uses.csv rows of the objects that use it; writes "
                     "nothing")
          ->excludes("--export-sources")
          ->excludes("--find");
  app.add_option("--jobs", command.jobs,
                 "files read and analysed side by side (default: hardware threads,\n"
                 "at most 8; 1 reads one file after another)")
      ->check([](const std::string& text) -> std::string {
        // Plain digits without a leading zero: the conversion after this takes
        // "010" as octal and "0x10" as hex. Thrown as a ConversionError, which
        // CLI11 passes on whole, so that the message is the whole message.
        const bool digits = !text.empty() && text.size() <= 2 && text[0] != '0' &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(text) > 64) {
          throw CLI::ConversionError("--jobs wants a whole number from 1 to 64, not " + text);
        }
        return {};
      });
  app.footer(kExitStatusHelp);
  app.set_version_flag("--version", std::string("colvane-cli ") + COLVANE_VERSION_TEXT);
  // "/" starts a path, even on Windows; "/?" alone asks for the help there, as
  // it does of every Windows command.
  app.allow_windows_style_options(false);
  app.failure_message(FailureMessage);

  Arguments arguments = TakeArguments(argc, argv);
#ifdef _WIN32
  for (std::string& text : arguments.texts) {
    if (text == "/?") text = "--help";
  }
#endif
  std::vector<char*> parse_argv{argv[0]};
  for (std::string& text : arguments.texts) parse_argv.push_back(text.data());
  try {
    app.parse(static_cast<int>(parse_argv.size()), parse_argv.data());
    if (folder_option->count() == 0 && command.export_sources.empty()) {
      throw CLI::RequiredError(folder_option->get_name());
    }
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    int status = 0;
    if (const std::string unknown = UnknownOption(app, error); !unknown.empty()) {
      err << "colvane-cli: error: unknown option " << unknown
          << "\nRun with --help for more information.\n";
      status = static_cast<int>(CLI::ExitCodes::ExtrasError);
    } else {
      status = app.exit(error, out, err);
    }
    colvane::WriteText(stdout, out.str());
    colvane::WriteText(stderr, err.str());
    return status == 0 ? kExitCompleted : kExitUsage;
  }
  // Given empty, --find still asks for a search, which is refused.
  command.find_given = find_option->count() > 0;
  command.find_uses_given = find_uses_option->count() > 0;

  colvane::TerminalViewOptions options;
  options.quiet = command.quiet;
  options.progress = colvane_isatty(colvane_fileno(stderr)) != 0;
  Terminal terminal{CliView(options, stdout, stderr),
                    {},
                    arguments,
                    options.progress ? kDuplicatesOnTerminal : INT64_MAX};
  if (!command.export_sources.empty()) return ExportSources(command, terminal);
  if (command.find_uses_given) return FindUses(command, terminal);
  if (command.find_given) return Find(command, terminal);
  return RunFolder(command, terminal);
} catch (const std::bad_alloc&) {
  std::fputs("colvane-cli: error: not enough memory\n", stderr);
  return kExitReportsFailed;
}
