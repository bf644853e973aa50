// Role names, unquoting and the rule that drops repeated rows.
#include "analysis/table_references.h"

#include <cstdint>

namespace colvane {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

char CloserOf(char open) {
  switch (open) {
    case '"':
      return '"';
    case '[':
      return ']';
    case '`':
      return '`';
    default:
      return '\0';
  }
}

// FNV-1a over the role and the names in lower case, a zero after each name.
// Rows of equal hashes are still compared in full.
std::uint64_t HashOf(const TableReference& row) {
  std::uint64_t hash = 14695981039346656037ULL;
  const auto add = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  };
  add(static_cast<unsigned char>(row.role));
  for (const std::string* name : {&row.table, &row.column}) {
    for (const char c : *name) add(static_cast<unsigned char>(Lower(c)));
    add(0);
  }
  return hash;
}

}  // namespace

std::string_view RoleName(ReferenceRole role) {
  switch (role) {
    case ReferenceRole::Table:
      return "table";
    case ReferenceRole::Select:
      return "select";
    case ReferenceRole::Join:
      return "join";
    case ReferenceRole::Where:
      return "where";
    case ReferenceRole::Group:
      return "group";
    case ReferenceRole::Having:
      return "having";
    case ReferenceRole::Order:
      return "order";
    case ReferenceRole::Column:
      return "column";
    case ReferenceRole::Update:
      return "update";
    case ReferenceRole::Key:
      return "key";
    case ReferenceRole::Computed:
      return "computed";
  }
  return "table";
}

void AppendUnquotedName(std::string_view written, std::string& out) {
  size_t i = 0;
  while (i < written.size()) {
    const char closer = CloserOf(written[i]);
    if (closer == '\0') {
      out += written[i++];
      continue;
    }
    // A quoted part runs to its closer; one that never closes keeps the rest.
    ++i;
    while (i < written.size()) {
      if (written[i] == closer) {
        if (closer == '"' && i + 1 < written.size() && written[i + 1] == '"') {
          out += '"';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      out += written[i++];
    }
  }
}

void SplitColumnName(std::string_view dbname, std::string& table, std::string& column) {
  table.clear();
  column.clear();
  size_t dot = std::string_view::npos;
  char closer = '\0';
  for (size_t i = 0; i < dbname.size(); ++i) {
    const char c = dbname[i];
    if (closer != '\0') {
      if (c == closer) closer = '\0';
    } else if (c == '.') {
      dot = i;
    } else {
      closer = CloserOf(c);
    }
  }
  if (dot == std::string_view::npos) {
    AppendUnquotedName(dbname, column);
    return;
  }
  AppendUnquotedName(dbname.substr(0, dot), table);
  AppendUnquotedName(dbname.substr(dot + 1), column);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

void DropRepeatedReferences(std::vector<TableReference>& rows, size_t from) {
  if (rows.size() < from + 2) return;
  // An open-addressed table of the rows kept, by a hash of the row in lower
  // case: no key string is made for a row.
  size_t size = 16;
  while (size < 2 * (rows.size() - from)) size <<= 1;
  constexpr std::uint32_t kFree = UINT32_MAX;
  std::vector<std::uint32_t> kept_at(size, kFree);
  size_t kept = from;
  for (size_t i = from; i < rows.size(); ++i) {
    size_t slot = HashOf(rows[i]) & (size - 1);
    bool repeated = false;
    for (; kept_at[slot] != kFree; slot = (slot + 1) & (size - 1)) {
      const TableReference& earlier = rows[kept_at[slot]];
      if (earlier.role == rows[i].role && SameName(earlier.table, rows[i].table) &&
          SameName(earlier.column, rows[i].column)) {
        repeated = true;
        break;
      }
    }
    if (repeated) continue;
    if (kept != i) rows[kept] = std::move(rows[i]);
    kept_at[slot] = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  rows.resize(kept);
}

}  // namespace colvane
