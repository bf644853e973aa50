// The query of a PBSELECT data source, read from its text into the parts
// the painter writes (TABLE, COLUMN, COMPUTE, JOIN, WHERE with NEST, GROUP,
// HAVING, ORDER), and the tables and columns it uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/table_references.h"

namespace colvane {

struct PbSelectTable {
  std::string name;  // as written, quotes included
  std::string alias;
};

struct PbSelectItem {
  std::string text;
  bool compute = false;  // COMPUTE(NAME=...): an expression
};

struct PbSelectJoin {
  std::string left;
  std::string op;
  std::string right;
  std::string outer1;  // the left side's rows are all kept
  std::string outer2;  // the right side's
};

// One WHERE or HAVING group: EXP1 OP EXP2, or EXP1 OP a nested query.
struct PbSelectCondition {
  std::string exp1;
  std::string op;
  std::string exp2;
  std::string logic;  // joins it to the next condition
  int nest = -1;      // the nested query's index
};

struct PbSelectOrder {
  std::string name;
  bool ascending = true;
};

struct PbSelectQuery {
  int parent = -1;  // the query a NEST stands in
  bool distinct = false;
  std::vector<PbSelectTable> tables;
  std::vector<PbSelectItem> items;
  std::vector<PbSelectJoin> joins;
  std::vector<PbSelectCondition> wheres;
  std::vector<std::string> groups;
  std::vector<PbSelectCondition> havings;
  std::vector<PbSelectOrder> orders;
};

// A value the query uses, in the order the values stand in the text.
struct PbSelectUse {
  int query = 0;
  ReferenceRole role = ReferenceRole::Table;
  bool expression = false;  // read for its dotted names, not as one name
  std::string text;
};

struct PbSelect {
  std::vector<PbSelectQuery> queries;  // the outer query first; empty when there is none
  std::vector<PbSelectUse> uses;
};

// Reads a PBSELECT text whose own ~ escapes are decoded (the retrieve
// value as UTF-8): its values' inner escapes (~" ~~) are decoded here. Never
// fails: a text cut short gives what was read up to the cut.
void ReadPbSelect(std::string_view text, PbSelect& select);

// Appends the query's references in the order its values stand.
void AppendPbSelectReferences(const PbSelect& select, std::vector<TableReference>& rows);

}  // namespace colvane
