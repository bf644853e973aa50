// The column names of a KindTable file, read from its table block.
#pragma once

#include <string_view>
#include <vector>

namespace colvane {

// Whether the body's table block could be cut out, and if not, why.
enum class TableBlockStatus {
  Read,
  NoBlock,     // no word "table" followed by "(" outside quoted strings
  Unbalanced,  // the block (or a quoted string in it) is never closed
};

// The names of the column entries of the body's table block, in their order,
// as views into `body`. When the block cannot be cut out (the file has failed),
// `names` is empty. `names` is cleared first,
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
TableBlockStatus FindTableColumns(std::string_view body, std::vector<std::string_view>& names);

}  // namespace colvane
