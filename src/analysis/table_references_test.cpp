// Unquoting, splitting and the rule that drops repeated rows.
#include "analysis/table_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane {
namespace {

// Only a dot outside quotes splits, and the last one wins. The quoted "a.b" has none, so the table
// is empty and the whole is the column. In the case that starts with a quote and never closes it,
// the dot counts as quoted.
TEST(TableReferences, NamesLoseTheirQuotesAndSplitAtTheLastDotOutsideThem) {
  struct Case {
    const char* dbname;
    const char* table;
    const char* column;
  };
  for (const Case& c : std::vector<Case>{
           {"t.c", "t", "c"},
           {"\"dbo\".\"t\".\"c\"", "dbo.t", "c"},
           {"[My.Table].[Col]", "My.Table", "Col"},
           {"\"a.b\"", "", "a.b"},
           {"\"say \"\"hi\"\"\".x", "say \"hi\"", "x"},
           {"plain", "", "plain"},
           {"\"open.end", "", "open.end"},
       }) {
    // Filled beforehand to show that SplitColumnName clears both outputs.
    std::string table = "left over";
    std::string column = "left over";
    SplitColumnName(c.dbname, table, column);
    EXPECT_EQ(table, c.table) << c.dbname;
    EXPECT_EQ(column, c.column) << c.dbname;
  }
}

TEST(TableReferences, ARowThatRepeatsAnEarlierOneLetterCaseAsideIsLeftOut) {
  // Rows 2, 5 and 6 repeat rows 1, 4 and 3, so seven become four. The role is part of the
  // comparison, which keeps row 3 beside row 1, and the first spelling survives.
  std::vector<TableReference> rows = {
      {"Customer", "ID", ReferenceRole::Column}, {"customer", "id", ReferenceRole::Column},
      {"customer", "id", ReferenceRole::Select}, {"customer", "", ReferenceRole::Table},
      {"CUSTOMER", "", ReferenceRole::Table},    {"customer", "id", ReferenceRole::Select},
      {"", "id", ReferenceRole::Select},
  };
  DropRepeatedReferences(rows);
  EXPECT_EQ(rows, (std::vector<TableReference>{{"Customer", "ID", ReferenceRole::Column},
                                               {"customer", "id", ReferenceRole::Select},
                                               {"customer", "", ReferenceRole::Table},
                                               {"", "id", ReferenceRole::Select}}));
}

}  // namespace
}  // namespace colvane
