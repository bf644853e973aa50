// The column entries that computed fields' expressions name.
#include "analysis/computed_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane {
namespace {

// Runs a table of expressions against the same four column entries and compares the rows exactly,
// so order and repeated uses count as well as the names found.
TEST(ComputedReferences, BareWordsThatNameAColumnEntry) {
  std::vector<ColumnText> columns(4);
  columns[0].name = "emp_lname";
  columns[0].dbname = "employee.emp_lname";
  columns[1].name = "Salary";
  // The row expected from this quoted dbname has no quotes: the last part, salary, is the column,
  // and dbo.employee before it is the table.
  columns[1].dbname = "\"dbo\".\"employee\".\"salary\"";
  columns[2].name = "bonus";  // no dbname: no row
  // This entry shares its name with a function and has a dbname, so `upper(` would give a row if
  // the parenthesis were not looked at.
  columns[3].name = "upper";
  columns[3].dbname = "t.upper";
  struct Case {
    const char* what;
    const char* expression;
    std::vector<TableReference> rows;
  };
  const std::vector<Case> cases = {
      {"names in any case, each use",
       "emp_lname + ' ' + SALARY * 2 + emp_lname",
       {{"employee", "emp_lname", ReferenceRole::Computed},
        {"dbo.employee", "salary", ReferenceRole::Computed},
        {"employee", "emp_lname", ReferenceRole::Computed}}},
      {"strings in either quote, with ~ escapes, hold no names",
       "\"emp_lname ~\" salary\" + 'emp_lname ~' salary' + bonus",
       {}},
      {"a word before ( is a function; a dotted word is no bare word; #2 is a column number",
       "upper(t.emp_lname) + x.salary + salary.x + #2 + sum(salary for group 1)",
       {{"dbo.employee", "salary", ReferenceRole::Computed}}},
      {"a string that never closes",
       "salary + \"emp_lname",
       {{"dbo.employee", "salary", ReferenceRole::Computed}}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since the function appends and never clears.
    std::vector<TableReference> rows;
    AppendComputedReferences(c.expression, columns, rows);
    EXPECT_EQ(rows, c.rows) << c.what;
  }
}

}  // namespace
}  // namespace colvane
