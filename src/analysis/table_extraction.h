// The column names of a KindTable file, read from its table block into both
// reports; a file whose block cannot be cut out is given up and copied.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/source_text.h"
#include "run/run_services.h"
#include "run/run_state.h"

namespace colvane {

// The names of the column entries of the body's table block, in their order,
// as views into `body`. False when the body has no table block that can be cut
// out (the file has failed); `names` is then empty. `names` is cleared first,
// so that one vector can serve file after file.
//
// The block is read in the export's own syntax, in one pass with no recursion:
// - a `"` opens a quoted string that ends at the next `"` not escaped by `~`;
//   nothing inside a quoted string counts;
// - while the block is located, a line whose first character other than
//   blanks and TABs is "$" (an export directive) is skipped whole;
// - the block begins at the first whole word `table` followed, after optional
//   white space, by "(", and ends at the ")" that balances it;
// - at the block's own level, each whole word `column` followed by "=" and "("
//   (white space allowed around the "=") begins an entry, which ends at the
//   ")" that balances its "(";
// - an entry's name is the value of the first whole word `name` at the entry's
//   own level that is followed by "=": a quoted value without its quotes, as
//   written, cut at its first TAB, CR or LF, or else the characters up to the
//   first white space or ")". An entry without one, or with an empty value,
//   gives no name.
// Word characters are the ASCII letters, digits, "_" and "."; white space is
// blank, TAB, CR and LF; letter case does not matter in the words.
bool FindTableColumns(std::string_view body, std::vector<std::string_view>& names);

// Appends the file's block and line to the reports, or hands a failed file to
// CopyFailedFile. `folder` and `file_name` locate the source for CopyFailedFile; the text
// itself is `source`, read once by the driver. The names are gathered in
// `source.column_names`, which is reused from file to file.
void ExtractTableColumns(RunState& state, RunServices services, const Path& folder,
                         const Path& file_name, SourceText& source);

}  // namespace colvane
