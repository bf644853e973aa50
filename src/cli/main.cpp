// colvane-cli: the folder run for scripts and build servers.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/terminal_output.h"
#include "cli/terminal_view.h"
#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "run/folder_run.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include "cli/command_line.h"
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
constexpr int kExitStopped = 130;  // as a shell reports a run ended by Ctrl-C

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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Lists the result columns of every DataWindow export (.srd) in FOLDER and writes\n"
      "ex_cols.txt and FilesProcessed.txt into it.",
      "colvane-cli"};
  std::string folder;
  bool no_copy = false;
  bool quiet = false;
  // Checked after the parse, so that an unknown option is named before a missing folder.
  CLI::Option* folder_option =
      app.add_option("FOLDER", folder, "the folder that holds the .srd files");
  app.add_flag("--no-copy", no_copy, "do not copy failed files into FOLDER/Error_files");
  app.add_flag("--quiet", quiet, "no progress line and no completion message");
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
    if (folder_option->count() == 0) throw CLI::RequiredError(folder_option->get_name());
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

  colvane::TerminalViewOptions options;
  options.quiet = quiet;
  options.progress = colvane_isatty(colvane_fileno(stderr)) != 0;
  colvane::TerminalView view(options, stdout, stderr);
  colvane::DiskFileServices files;
  colvane::RunOptions run_options;
  const auto given = arguments.paths.find(folder);
#ifdef _WIN32
  run_options.folder =
      given != arguments.paths.end() ? given->second : colvane::Path(colvane::WideFromUtf8(folder));
#else
  run_options.folder = given != arguments.paths.end() ? given->second : colvane::Path(folder);
#endif
  run_options.copy_failed = !no_copy;

  switch (colvane::StartRun(run_options, {files, view}).outcome) {
    case colvane::RunOutcome::Completed:
      return kExitCompleted;
    case colvane::RunOutcome::Refused:
      return kExitRefused;
    case colvane::RunOutcome::Stopped:
      return kExitStopped;
    case colvane::RunOutcome::ReportsFailed:
      return kExitReportsFailed;
  }
  return kExitReportsFailed;
}
