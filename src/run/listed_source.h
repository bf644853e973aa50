// One listed source read through the file services and analysed: the part of
// a run's work on a source that depends on nothing but the source itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/datawindow_uses.h"
#include "analysis/export_text.h"
#include "analysis/source_analysis.h"
#include "analysis/source_text.h"
#include "platform/file_services.h"
#include "run/library_room.h"
#include "run/library_sources.h"
#include "run/run_options.h"
#include "run/run_sink.h"

namespace colvane {

// What a run takes, in its turn, for one listed source. The analysis holds
// views into `text` and `report_name`, so an AnalysedSource stays where it was
// filled: it is reused, never copied or moved.
struct AnalysedSource {
  Path name;                // relative to the run's folder; its copy's name in Error_files
  Path path;                // where the source was read from
  std::string report_name;  // its name as the reports write it, "/" between folders
  FileStatus read;          // why it could not be read; ok when it was
  SourceText text;          // its text; the buffers keep their room from source to source
  SourceAnalysis analysis;  // meaningful only when `read` is ok
  // What each of the run's sinks made of it, in the order of the sinks.
  std::vector<PreparedText> prepared;
  // With uses asked for: another export than a DataWindow, read for its uses
  // only; and the uses of any export, with the encoding they are decoded from.
  bool other_export = false;
  ObjectUses uses;
  ExportEncoding encoding = ExportEncoding::Utf8;
  // A library: its entries, which the workers analyse in the run's turn; the
  // text is then the room the library's bytes were read into.
  bool is_library = false;
  LibrarySources library;
  // A library's entry that failed, when failed sources are copied: the bytes
  // of its export, which its copy in Error_files holds.
  std::string export_bytes;
};

// The bytes a source holds in memory, read and analysed (what its sinks
// prepared included), as the read-ahead counts them against its budget.
size_t HeldRoom(const AnalysedSource& source);
// Gives back the memory of a source that was large, keeping none of its room.
void GiveBackRoom(AnalysedSource& source);

// Reads the source `name` listed in `folder` and analyses it, overwriting
// `result`. Touches nothing shared but the file services' reading, so that it
// may run on any thread.
// The run's options say where the folder is, whether a .pbl file is read and
// parsed as a library, and how large a source may be. The file's bytes are
// reserved in `room`, when given, before they are read. A library is read
// and parsed into buffers made by `library_room`, when given.
void AnalyseListedSource(FileServices& files, const RunOptions& options, const Path& name,
                         AnalysedSource& result, ReadRoom* room = nullptr,
                         LibraryRoom* library_room = nullptr);

// The library entry `entry` of `library`, listed as `library_name`, as one
// source: its name, the text the IDE would export analysed, its uses, and the
// bytes of its export when it failed and the options copy failed sources.
void AnalyseLibraryEntry(const RunOptions& options, const Path& library_name,
                         const LibrarySources& library, const PblEntry& entry,
                         AnalysedSource& result);

// The uses of one export read, and the encoding of its text when it has any.
void ScanExportUses(std::string_view report_name, const SourceText& text, ObjectUses& uses,
                    ExportEncoding& encoding);

}  // namespace colvane
