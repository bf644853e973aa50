// The words of a run's events.
#include "present/run_messages.h"

#include "platform/path_text.h"

namespace colvane {
namespace {

// Turns a run's errors, warnings, sources and totals into text to be read by people, keeping no
// state between calls. The larger functions choose a sentence by the event's kind or state, then
// fill in its paths, names, counts and reason. Plural and ListOf supply the counted nouns and
// joined lists, and InPlaces the sentence that two kinds of warning share. SourceWarning gives an
// empty string where a source has nothing to warn of, and CompletionMessage sets SummaryLine's
// text below a fixed first line.
std::string Plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// "a", "a and b", "a, b and c".
template <typename Item, typename Text>
std::string ListOf(const std::vector<Item>& items, Text text) {
  std::string list;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator goes in before an item, so the first gets none and the last gets " and ". One
    // item stands alone, and an empty list gives an empty string.
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += text(items[i]);
  }
  return list;
}

// "is in both a and b", "is in a, b and c".
std::string InPlaces(const RunWarning& warning) {
  // "both" fits exactly two places; with three the sentence runs "is in a, b and c".
  return "The DataWindow " + std::string(warning.datawindow) + " is in " +
         (warning.places.size() == 2 ? "both " : "") +
         ListOf(warning.places, [](const Path& place) { return MessageText(place); });
}

}  // namespace

std::string ErrorMessage(const RunError& error) {
  // There is no default case, so a compiler that checks enum switches can point out a kind added
  // without its words. A value outside the cases falls through to the bare reason at the end.
  switch (error.kind) {
    case RunErrorKind::NoFolder:
      return kNoFolderMessage;
    case RunErrorKind::FolderMissing:
      return " The folder " + MessageText(error.path) + " does not exist";
    case RunErrorKind::FolderIsFile:
      return MessageText(error.path) + " is a file, not a folder";
    case RunErrorKind::FolderNotOpened:
      return "Could not open the folder " + MessageText(error.path) + ": " + error.reason;
    case RunErrorKind::NoSources:
      // Without libraries the plain message is enough. With 3 of them it goes on "(it holds 3 .pbl
      // libraries: ", then the choice that the error carries, then " to read them)".
      if (error.libraries == 0) return kNoSourceFilesMessage;
      return std::string(kNoSourceFilesMessage) + " (it holds " + std::to_string(error.libraries) +
             (error.libraries == 1 ? " .pbl library: " : " .pbl libraries: ") +
             std::string(error.libraries_choice) + " to read them)";
    case RunErrorKind::ReportNotWritten: {
      std::string message = "Could not write " + MessageText(error.path) + ": " + error.reason;
      // A restore problem adds one clause, worded by whether `kept` names a file. With no problems
      // the message ends at the reason for the failed write.
      for (const RestoreProblem& problem : error.restore) {
        if (problem.kept.empty()) {
          message += "; " + NameText(problem.report) + " is this run's (" + problem.reason + ")";
        } else {
          message += "; the earlier " + NameText(problem.report.filename()) + " is kept as " +
                     NameText(problem.kept) + " (" + problem.reason + ")";
        }
      }
      return message;
    }
    case RunErrorKind::OutputNotWritten:
      return "Could not write the rows to the standard output: " + error.reason;
    case RunErrorKind::FolderNotLocked:
      return "Could not lock " + MessageText(error.path) + ": " + error.reason;
    case RunErrorKind::OutOfMemory:
      return kOutOfMemoryMessage;
    case RunErrorKind::RunFailed:
      return "The run stopped: " + error.reason;
  }
  return error.reason;
}

std::string WarningMessage(const RunWarning& warning) {
  switch (warning.kind) {
    case WarningKind::ListingIncomplete:
      return "Could not list every file of " + MessageText(warning.path) + ": " + warning.reason;
    case WarningKind::NotExamined:
      return "Could not examine " + MessageText(warning.path) + ": " + warning.reason;
    case WarningKind::MirrorsLeftOut: {
      std::string mirrors;
      // An empty `mirrors` marks the first folder, which gets no comma before it.
      for (const Path& mirror : warning.folders) {
        mirrors += (mirrors.empty() ? "" : ", ") + MessageText(mirror);
      }
      return "Left out " + mirrors + ": the IDE's exports of libraries that this run reads";
    }
    case WarningKind::DuplicateName:
      return InPlaces(warning);
    case WarningKind::FolderNotMade:
      return "Could not make the folder " + MessageText(warning.path) + ": " + warning.reason;
    case WarningKind::LibraryNotRead:
      return "Could not read " + MessageText(warning.path) + ": " + warning.reason;
    // Three paths take part: `path` is the library left unexported, `first` the one that has the
    // same name, and `second` where the sources of that other one go.
    case WarningKind::LibraryNameTaken:
      return "Could not export " + MessageText(warning.path) + ": " + MessageText(warning.first) +
             " has the same name, and its sources go into " + MessageText(warning.second);
    case WarningKind::EntryNotExported:
      return "Could not export " + std::string(warning.datawindow) + " of " +
             MessageText(warning.path) + ": " + warning.reason;
    case WarningKind::EntryNameRefused:
      return "Could not export " + std::string(warning.datawindow) + " of " +
             MessageText(warning.path) + ": its name cannot be a file name (" + warning.reason +
             ")";
    case WarningKind::ExportsNotSynced:
      return "Could not put the exports in " + MessageText(warning.path) +
             " on the disk: " + warning.reason;
    case WarningKind::LibraryMissing:
      return "The library " + MessageText(warning.path) + " of the project " + warning.project +
             " does not exist";
    // Noun and verb must agree with the number of projects: one gives "; the project p uses the
    // one in", two give "; the projects p and q use the one in".
    case WarningKind::ProjectDuplicate:
      return InPlaces(warning) +
             (warning.projects.size() == 1 ? "; the project " : "; the projects ") +
             ListOf(warning.projects, [](const std::string& project) { return project; }) +
             (warning.projects.size() == 1 ? " uses" : " use") + " the one in " +
             MessageText(warning.path);
  }
  return warning.reason;
}

std::string MoreDuplicatesMessage(std::int64_t count) {
  return "... and " + std::to_string(count) +
         (count == 1 ? " more DataWindow name occurs" : " more DataWindow names occur") +
         " in more than one place";
}

std::string SourceWarning(const SourceEvent& source) {
  // Unreadable is tested first, so such a source is reported for its reading alone, whatever its
  // copy state says.
  if (source.state == SourceState::Unreadable) {
    return "Could not read " + MessageText(source.path) + ": " + std::string(source.reason);
  }
  if (source.copy == CopyState::NotCopied) {
    return "Could not copy " + MessageText(source.path) + " into " +
           (source.error_folder != nullptr ? MessageText(*source.error_folder) : std::string()) +
           ": " + std::string(source.copy_reason);
  }
  return {};
}

std::string SourceLine(const SourceEvent& source) {
  std::string line = MessageText(source.name) + ": ";
  switch (source.state) {
    case SourceState::Listed:
      line += Plural(static_cast<std::int64_t>(source.analysis.column_names.size()),
                     "column listed", "columns listed");
      break;
    case SourceState::NotTable:
      line += "not a table DataWindow";
      break;
    case SourceState::Failed:
      // An outcome other than UnbalancedBlock is worded as a missing table block.
      line += source.analysis.outcome == SourceOutcome::UnbalancedBlock
                  ? "failed: unbalanced table block"
                  : "failed: no table block";
      // Only a copy that was made is mentioned here; one that failed gets its own sentence from
      // SourceWarning.
      if (source.copy == CopyState::Copied) line += ", copied to Error_files";
      break;
    case SourceState::Unreadable:
      line += "could not be read: ";
      line += source.reason;
      break;
    case SourceState::OtherExport:
      line +=
          Plural(source.uses == nullptr ? 0 : static_cast<std::int64_t>(source.uses->uses.size()),
                 "use of a DataWindow", "uses of DataWindows");
      break;
  }
  return line;
}

std::string NotExaminedLine(const RunWarning& warning) {
  // Has the shape of SourceLine, the name and then what happened, where WarningMessage gives the
  // full path for the same kind of warning.
  return MessageText(warning.name) + ": could not be examined: " + warning.reason;
}

std::string SummaryLine(const RunTotals& totals) {
  // The files read and listed are stated even when they are 0; the other counts of files appear
  // only above 0, which keeps the line of an ordinary run short.
  std::string line = Plural(totals.seen, "file read: ", "files read: ");
  line += std::to_string(totals.listed) + " listed";
  if (totals.failed > 0) {
    line += ", " + std::to_string(totals.failed) + " failed";
    // Equality can be tested first because `failed` is above 0 here, so 0 copies never pass as
    // all. Of 3 failed, 3 copied gives "3 failed and copied to Error_files", 2 gives "3 failed (2
    // copied to Error_files)", and 0 adds nothing.
    if (totals.copied == totals.failed) {
      line += " and copied to Error_files";
    } else if (totals.copied > 0) {
      line += " (" + std::to_string(totals.copied) + " copied to Error_files)";
    }
  }
  if (totals.not_table > 0) {
    line += ", " + std::to_string(totals.not_table) + " not a table DataWindow";
  }
  if (totals.unreadable > 0) {
    line += ", " + std::to_string(totals.unreadable) + " could not be read";
  }
  if (totals.exports > 0) line += ", " + Plural(totals.exports, "other export", "other exports");
  // Tests for a value, not for a count above 0: a count of 0 is still told, as "0 DataWindows
  // unused", while an empty optional leaves the clause out.
  if (totals.unused.has_value()) {
    line += "; " + Plural(*totals.unused, "DataWindow unused", "DataWindows unused");
  }
  return line;
}

std::string CompletionMessage(const RunTotals& totals) {
  return std::string(kCompleteMessage) + '\n' + SummaryLine(totals);
}

}  // namespace colvane
