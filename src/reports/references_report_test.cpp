// The rows of ex_refs.csv and the ones --find picks from them.
#include "reports/references_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane {
namespace {

// The references mix the cases the tests need: one table with and without its owner, a row without
// a column, a row without a table, mixed letter case, and text that CSV has to quote. Their order
// matters, since rows are expected in the same order.
DataWindowText Customers() {
  DataWindowText text;
  text.references = {{"dbo.customer", "id", ReferenceRole::Column},
                     {"customer", "", ReferenceRole::Table},
                     {"dbo.customer", "id", ReferenceRole::Where},
                     {"Sales.Region", "Name", ReferenceRole::Select},
                     {"customer", "name", ReferenceRole::Select},
                     {"", "total", ReferenceRole::Order},
                     {"x,\"y\"", "=1", ReferenceRole::Computed}};
  return text;
}

TEST(ReferencesCsv, RowsByteForByte) {
  std::string csv;
  AppendReferencesCsvHeader(csv);
  // The byte E9 in the file name has to come out as the two UTF-8 bytes C3 A9.
  AppendReferencesCsvRows({"caf\xE9.srd", "d_cust"}, Customers(), csv);
  // A DataWindow without references adds nothing, not even a row holding just its names.
  AppendReferencesCsvRows({"d_none.srd", "d_none"}, DataWindowText{}, csv);
  // In the last row the table is quoted with its inner quotes doubled, and "=1" gets an apostrophe
  // in front.
  EXPECT_EQ(csv,
            "file,datawindow,table,column,role\r\n"
            "caf\xC3\xA9.srd,d_cust,dbo.customer,id,column\r\n"
            "caf\xC3\xA9.srd,d_cust,customer,,table\r\n"
            "caf\xC3\xA9.srd,d_cust,dbo.customer,id,where\r\n"
            "caf\xC3\xA9.srd,d_cust,Sales.Region,Name,select\r\n"
            "caf\xC3\xA9.srd,d_cust,customer,name,select\r\n"
            "caf\xC3\xA9.srd,d_cust,,total,order\r\n"
            "caf\xC3\xA9.srd,d_cust,\"x,\"\"y\"\"\",'=1,computed\r\n");
}

// The cases try both directions of the match. "customer" finds the "dbo.customer" rows, and
// "dbo.customer.name" finds a row whose table is plain "customer". "dbo" finds nothing because
// only the end of a table name counts, and "customer.total" finds nothing because the one row with
// that column has no table.
TEST(ReferencesCsv, FindMatchesTheTableOfEveryRoleByItsLastPart) {
  const std::string id_column = "d.srd,d_cust,dbo.customer,id,column\r\n";
  const std::string table = "d.srd,d_cust,customer,,table\r\n";
  const std::string id_where = "d.srd,d_cust,dbo.customer,id,where\r\n";
  const std::string region = "d.srd,d_cust,Sales.Region,Name,select\r\n";
  const std::string name = "d.srd,d_cust,customer,name,select\r\n";
  const struct {
    const char* find;
    size_t count;
    std::string rows;
  } cases[] = {
      {"customer", 4, id_column + table + id_where + name},
      {"CUSTOMER.ID", 2, id_column + id_where},
      {"DBO.Customer.ID", 2, id_column + id_where},
      {"dbo.customer.name", 1, name},
      {"region.name", 1, region},
      {"ustomer", 0, ""},
      {"dbo", 0, ""},
      {"customer.total", 0, ""},
      {"total", 0, "" /* a row without a table matches nothing */},
  };
  for (const auto& c : cases) {
    FindName find;
    ASSERT_TRUE(ParseFindName(c.find, find)) << c.find;
    // Text already in the string shows that rows are appended after it and that a find without
    // matches leaves it alone.
    std::string rows = "kept|";
    EXPECT_EQ(AppendFindReferenceRows(find, {"d.srd", "d_cust"}, Customers(), rows), c.count)
        << c.find;
    EXPECT_EQ(rows, "kept|" + c.rows) << c.find;
  }
}

}  // namespace
}  // namespace colvane
