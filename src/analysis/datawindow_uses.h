// Where an export names a DataWindow: its controls' DataObject properties, the
// literals its scripts assign, and a DataWindow's drop-down children and reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/source_text.h"

namespace colvane {

enum class UseKind {
  Control,  // a control's definition sets `string dataobject = "d_x"`
  Script,   // a script assigns a literal: `dw_1.DataObject = "d_x"`
  Dddw,     // a DataWindow column's drop-down child: `dddw.name=d_x`
  Report,   // a DataWindow's nested report: `report(... dataobject="d_x" ...)`
  Dynamic,  // a script assigns anything but a literal; no DataWindow is named
};

// "control", "script", "dddw", "report" or "dynamic".
std::string_view UseKindName(UseKind how);

struct DataWindowUse {
  UseKind how = UseKind::Control;
  // The control or variable as it stands in the source, blanks and comments
  // left out (`idw_day[i]`, `tab_1.tabpage_1.dw_list`); empty where there is none.
  std::string control;
  // The DataWindow's name as written: between the quotes of a literal (its
  // ~ escapes as written), or a bare value; empty for Dynamic. A view into the text.
  std::string_view datawindow;
  bool quoted = false;  // `datawindow` stood between quotes
};

struct ObjectUses {
  // The object whose source it is: the header's name less its extension (a
  // view into the header or the file name, as DataWindowName gives it).
  std::string_view object;
  std::vector<DataWindowUse> uses;  // in the order they stand
};

// The DataWindow sources' rules (`dddw`, `report`) hold for a file whose name
// ends in ".srd" in any letter case; the script rules (`control`, `script`,
// `dynamic`) for every other export.
bool IsDataWindowSourceName(std::string_view file_name);

// Reads the uses of one decoded export, in one pass over its body, into
// `result` (overwritten; its vector's room is reused). `file_name` is the name
// the reports give the file: it tells the rules, and the object's name when
// the header line holds none.
//
// Comments (`//` to the line's end, `/* */` nested to any depth) and string
// literals (in double or single quotes, `~` escaping the next character) are
// skipped as a whole, except the literal that is the value a rule reads.
// Export directive lines (first character other than blanks "$") are skipped.
// In scripts, a literal ends at its line's end; in a DataWindow source it may
// span lines, as the exports write multi-line texts.
//
// Scripts: a statement starts at a line's start (a line ending in "&" goes on
// into the next), after ";", and after the words THEN and ELSE. A statement
// that is a reference ending in ".DataObject" (or a bare DataObject), then
// "=", is a use: Script when what follows is one non-empty literal that ends
// the statement, none for an empty one, Dynamic otherwise. Inside a
// `type X from Y [within P]` block, a statement `string dataobject = "d_x"`
// is a Control use of X; in a `global type` block its control is empty.
//
// DataWindow sources: in each top-level entry (`column(...)`, `report(...)`),
// the entry's own attributes are read: `dddw.name=` gives a Dddw use, and in
// a `report` entry `dataobject=` a Report use; their control is the entry's
// `name=`, wherever in the entry it stands.
void ScanUses(std::string_view file_name, const SourceText& text, ObjectUses& result);

}  // namespace colvane
