// Role names, unquoting and the rule that drops repeated rows.
#include "analysis/table_references.h"

#include <unordered_set>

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
  std::unordered_set<std::string> seen;
  std::string key;
  size_t kept = from;
  for (size_t i = from; i < rows.size(); ++i) {
    key.assign(RoleName(rows[i].role));
    key += '\0';
    for (const char c : rows[i].table) key += Lower(c);
    key += '\0';
    for (const char c : rows[i].column) key += Lower(c);
    if (!seen.insert(key).second) continue;
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.resize(kept);
}

}  // namespace colvane
