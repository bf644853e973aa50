// The texts of ex_uses.csv and ex_unused.txt, and the rows --find-uses
// prints: the uses of every export of a run, held until its DataWindows are known.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/datawindow_uses.h"
#include "analysis/export_text.h"

namespace colvane {

inline constexpr std::string_view kUsesCsvName = "ex_uses.csv";
inline constexpr std::string_view kUnusedName = "ex_unused.txt";

// What a run has gathered so far: `found` and ex_unused.txt need every
// DataWindow of the run, so a row is finished only at its end.
struct UsesReport {
  struct Row {
    std::string fields;   // file,object,control,datawindow,how as UTF-8 CSV, and a comma
    std::string key;      // the DataWindow's name as NameKey gives it; empty when dynamic
    bool counts = false;  // names a DataWindow other than its own object
  };
  std::vector<Row> rows;
  // The run's DataWindows in the run's order, each once, as the run holds
  // their names (the system's 8-bit text), and their keys.
  std::vector<std::string> datawindows;
  std::unordered_set<std::string> datawindow_keys;
};

// A name as UTF-8 with its ASCII letters in lower case: names are compared so.
std::string NameKey(std::string_view utf8_name);

// A DataWindow of the run (a .srd's name, whatever became of it); a name seen
// before is not added again.
void AddRunDataWindow(UsesReport& report, std::string_view datawindow);

// The uses of one export; `file` is its name as the reports give it, and
// `encoding` its text's (EncodingOf), which the values are decoded from.
void AddObjectUses(UsesReport& report, std::string_view file, const ObjectUses& uses,
                   ExportEncoding encoding);

// ex_uses.csv: UTF-8 with a byte-order mark, RFC 4180, CR LF line ends.
// `found` is yes when the row's DataWindow is one of the run's, letter case aside.
std::string UsesCsvText(const UsesReport& report);

// The header row of ex_uses.csv and --find-uses, with its CR LF.
void AppendUsesCsvHeader(std::string& out);

// Appends the rows that name `datawindow` (letter case aside), as ex_uses.csv
// has them; returns how many.
size_t AppendFindUsesRows(const UsesReport& report, std::string_view datawindow, std::string& out);

// The run's DataWindows that no row names, other than its own object's rows.
std::vector<std::string_view> UnusedDataWindows(const UsesReport& report);

// ex_unused.txt: those names, one a line, CR LF; nothing when there are none.
std::string UnusedText(const std::vector<std::string_view>& unused);

}  // namespace colvane
