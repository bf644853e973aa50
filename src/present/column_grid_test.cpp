// Tests of ColumnGrid: rows as ex_cols.csv writes them, the stable sort, the
// filter with --find's names, the count line, copying and saving.
#include "present/column_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reports/details_reports.h"

namespace colvane {
namespace {

ColumnText Column(std::string name, std::string dbname, std::string type, bool key = false) {
  ColumnText column;
  column.name = std::move(name);
  const std::size_t dot = dbname.rfind('.');
  column.table = dot == std::string::npos ? std::string() : dbname.substr(0, dot);
  column.db_column = dot == std::string::npos ? dbname : dbname.substr(dot + 1);
  column.dbname = std::move(dbname);
  column.type = std::move(type);
  column.key = key;
  return column;
}

// Two DataWindows with fields that CSV must quote.
std::vector<std::pair<DataWindowNames, DataWindowText>> FixtureDataWindows() {
  DataWindowText customers;
  customers.data_source = DataSource::PbSelect;
  customers.update_table = "dbo.customer";
  customers.updatewhere = 1;
  customers.tables = {"dbo.customer", "orders"};
  customers.arguments = {{"as_id", "string"}};
  customers.columns = {Column("customerid", "dbo.customer.customerid", "char(10)", true),
                       Column("name", "dbo.customer.name", "char(40)"),
                       Column("total", "orders.total", "decimal(2)")};
  customers.columns[1].values = "A\tB,\"quoted\"\r\nline";
  // What a spreadsheet would take for a formula is guarded in the file, not in the grid.
  customers.columns[2].initial = "=1+2";
  customers.columns[0].initial = "-1";
  DataWindowText orders;
  orders.data_source = DataSource::Sql;
  orders.tables = {"orders"};
  orders.columns = {Column("ID", "orders.id", "long"),
                    Column("customerid", "orders.customerid", "long"),
                    Column("zz", "customer_customerid", "long")};
  return {{{"d_customers.srd", "d_customers"}, customers},
          {{"app.pbl/d_orders.srd", "d_orders"}, orders}};
}

// Their rows as ex_cols.csv holds them.
std::string FixtureRows() {
  std::string csv;
  for (const auto& [names, details] : FixtureDataWindows()) {
    AppendDetailsCsvRows(names, details, csv);
  }
  return csv;
}

std::vector<std::string> ColumnOf(const ColumnGrid& grid, std::size_t column) {
  std::vector<std::string> fields;
  for (std::size_t row = 0; row < grid.ShownCount(); ++row) {
    fields.emplace_back(grid.Field(row, column));
  }
  return fields;
}

constexpr std::size_t kName = 3;
constexpr std::size_t kDbname = 4;
constexpr std::size_t kType = 7;

TEST(ColumnGrid, RowsAreExColsCsvsRows) {
  ColumnGrid grid;
  ASSERT_EQ(grid.ColumnCount(), 20U);
  EXPECT_EQ(grid.Caption(0), "file");
  EXPECT_EQ(grid.Caption(19), "arguments");
  const std::string rows = FixtureRows();
  // In two pieces, split inside the second DataWindow, as a run may hand them.
  const std::size_t split = rows.find("app.pbl/d_orders.srd,d_orders,2");
  grid.AddCsvRows(std::string_view(rows).substr(0, split));
  grid.AddCsvRows(std::string_view(rows).substr(split));
  EXPECT_EQ(grid.RowCount(), 6U);
  EXPECT_EQ(grid.Field(1, kName), "name");
  EXPECT_EQ(grid.Field(1, 12), "A\tB,\"quoted\"\r\nline");
  EXPECT_EQ(grid.Field(4, 0), "app.pbl/d_orders.srd");
  EXPECT_EQ(grid.Field(0, 18), "dbo.customer;orders");
  EXPECT_EQ(grid.Field(0, 19), "as_id string");
  EXPECT_EQ(grid.Field(0, 8), "yes");
  EXPECT_EQ(grid.Field(2, 13), "=1+2");
  EXPECT_EQ(grid.Field(0, 13), "-1");
  EXPECT_EQ(grid.Field(6, 0), "");  // past the last row
  // Saved, the rows are ex_cols.csv's bytes.
  std::string expected(kUtf8ByteOrderMark);
  AppendDetailsCsvHeader(expected);
  expected += rows;
  EXPECT_EQ(grid.CsvText(), expected);
}

// A run hands the window each DataWindow's fields once, not on every row:
// the grid must still hold ex_cols.csv's rows, and a record cut short must
// not be read past its end.
TEST(ColumnGrid, RowsAsARunHandsThemAreExColsCsvsRows) {
  ColumnGrid from_csv;
  from_csv.AddCsvRows(FixtureRows());
  ColumnGrid from_run;
  std::string rows;
  for (const auto& [names, details] : FixtureDataWindows()) {
    std::string one;
    AppendGridRows(names, details, one);
    from_run.AddRows(one);
    rows += one;
  }
  ASSERT_EQ(from_run.RowCount(), from_csv.RowCount());
  for (std::size_t row = 0; row < from_csv.RowCount(); ++row) {
    for (std::size_t column = 0; column < from_csv.ColumnCount(); ++column) {
      EXPECT_EQ(from_run.Field(row, column), from_csv.Field(row, column)) << row << ", " << column;
    }
  }
  EXPECT_EQ(from_run.CsvText(), from_csv.CsvText());
  // The grid keeps yes and no in bits; any other text of a flag stays as it is.
  ColumnGrid odd;
  odd.AddCsvRows("d_x.srd,d_x,1,a,,,,,yes,no,Y,yes,v,i,,,none,,,\r\n");
  for (const auto& [column, field] : std::vector<std::pair<std::size_t, std::string_view>>{
           {8, "yes"}, {9, "no"}, {10, "Y"}, {11, "yes"}, {12, "v"}, {13, "i"}}) {
    EXPECT_EQ(odd.Field(0, column), field) << column;
  }

  for (std::size_t cut = 0; cut < rows.size(); ++cut) {
    ColumnGrid grid;
    grid.AddRows(std::string_view(rows).substr(0, cut));
    EXPECT_LE(grid.RowCount(), 6U);
    for (std::size_t row = 0; row < grid.RowCount(); ++row) {
      EXPECT_EQ(grid.Field(row, kName), from_csv.Field(row, kName));
    }
  }
}

TEST(ColumnGrid, StableSortByAnyColumn) {
  ColumnGrid grid;
  grid.AddCsvRows(FixtureRows());
  grid.SortBy(kName, false);
  EXPECT_EQ(ColumnOf(grid, kName),
            (std::vector<std::string>{"customerid", "customerid", "ID", "name", "total", "zz"}));
  // Equal names keep the run's order, descending too.
  EXPECT_EQ(ColumnOf(grid, 1)[0], "d_customers");
  grid.SortBy(kName, true);
  EXPECT_EQ(ColumnOf(grid, kName),
            (std::vector<std::string>{"zz", "total", "name", "ID", "customerid", "customerid"}));
  EXPECT_EQ(ColumnOf(grid, 1)[4], "d_customers");
  // The column number as a number: 1, 1, 2, 2, 3, 3 and not as text.
  grid.SortBy(kType, false);
  EXPECT_EQ(ColumnOf(grid, kType)[0], "char(10)");
  grid.SortBy(2, true);
  EXPECT_EQ(ColumnOf(grid, 2), (std::vector<std::string>{"3", "3", "2", "2", "1", "1"}));
  // Rows added later join at their place.
  DataWindowText more;
  more.columns = {Column("a", "t.a", "long"), Column("b", "t.b", "long"),
                  Column("c", "t.c", "long"), Column("d", "t.d", "long")};
  std::string csv;
  AppendDetailsCsvRows({"d_more.srd", "d_more"}, more, csv);
  grid.AddCsvRows(csv);
  EXPECT_EQ(ColumnOf(grid, 2),
            (std::vector<std::string>{"4", "3", "3", "3", "2", "2", "2", "1", "1", "1"}));
  EXPECT_EQ(grid.Field(1, 1), "d_customers");
  grid.Unsort();
  EXPECT_EQ(ColumnOf(grid, 2)[0], "1");
  EXPECT_EQ(grid.Field(9, kName), "d");
}

TEST(ColumnGrid, FilterMatchesAnyFieldAndFindsNames) {
  ColumnGrid grid;
  grid.AddCsvRows(FixtureRows());
  struct Case {
    const char* filter;
    std::vector<std::string> names;
  };
  for (const Case& c : std::vector<Case>{
           {"", {"customerid", "name", "total", "ID", "customerid", "zz"}},
           // Any field, letter case aside: a name, a type, a file, a flag, a value.
           {"CUSTOMERID", {"customerid", "customerid", "zz"}},
           {"decimal", {"total"}},
           {"APP.PBL", {"ID", "customerid", "zz"}},
           {"\"quoted\"", {"name"}},
           // TABLE.COLUMN as --find takes it: dbo.customer is the table customer.
           {"customer.customerid", {"customerid"}},
           {"  customer.customerid ", {"customerid"}},
           {"orders.customerid", {"customerid"}},
           // A bare TABLE takes the DataWindows that read it.
           {"orders", {"customerid", "name", "total", "ID", "customerid", "zz"}},
           {" customer", {"customerid", "name", "total"}},
           {"nothing-like-it", {}},
       }) {
    grid.SetFilter(c.filter);
    EXPECT_EQ(ColumnOf(grid, kName), c.names) << c.filter;
    EXPECT_EQ(grid.CountLine(), std::to_string(c.names.size()) + " of 6 columns") << c.filter;
  }
  // Sorted and filtered at once; rows added later are judged too.
  grid.SetFilter("customerid");
  grid.SortBy(0, true);
  EXPECT_EQ(ColumnOf(grid, 0), (std::vector<std::string>{"d_customers.srd", "app.pbl/d_orders.srd",
                                                         "app.pbl/d_orders.srd"}));
  grid.AddCsvRows("d_x.srd,d_x,1,customerid,,,,,no,no,no,no,,,,,none,,,\r\n");
  EXPECT_EQ(grid.CountLine(), "4 of 7 columns");
  EXPECT_EQ(grid.Field(0, 0), "d_x.srd");
}

TEST(ColumnGrid, CopiedRowsAreTabSeparatedWithAHeader) {
  ColumnGrid grid;
  grid.AddCsvRows(FixtureRows());
  const std::size_t rows[] = {1, 3};
  const std::string text = grid.CopyText(rows);
  const std::size_t header_end = text.find("\r\n");
  EXPECT_EQ(text.substr(0, header_end).substr(0, 30), "file\tdatawindow\tcolumn_number\t");
  EXPECT_EQ(text.substr(header_end + 2, 35), "d_customers.srd\td_customers\t2\tname\t");
  // The value with a tab, quotes and a line break is one quoted field.
  EXPECT_NE(text.find("\t\"A\tB,\"\"quoted\"\"\r\nline\"\t"), std::string::npos);
  EXPECT_NE(text.find("\r\napp.pbl/d_orders.srd\td_orders\t1\tID\t"), std::string::npos);
  EXPECT_EQ(grid.CopyText({}), text.substr(0, header_end + 2));
}

TEST(ColumnGrid, ClearEmptiesAndKeepsTheFilter) {
  ColumnGrid grid;
  grid.AddCsvRows(FixtureRows());
  grid.SetFilter("orders.id");
  grid.Clear();
  EXPECT_EQ(grid.CountLine(), "0 of 0 columns");
  grid.AddCsvRows(FixtureRows());
  EXPECT_EQ(ColumnOf(grid, kName), (std::vector<std::string>{"ID"}));
}

}  // namespace
}  // namespace colvane
