// The references of PBSELECT queries, written as the painter writes them.
#include "analysis/pbselect_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/reference_rows.h"

namespace colvane {
namespace {

// The rows of the text as ReferenceRows writes them.
std::string Rows(std::string_view pbselect) {
  // Runs both steps, reading and then resolving, so a case covers the parser and the alias lookup
  // together.
  PbSelect select;
  ReadPbSelect(pbselect, select);
  std::vector<TableReference> rows;
  AppendPbSelectReferences(select, rows);
  // One string for all rows, each as its name and role, joined by commas. Comparing it checks the
  // order and the repeats too.
  return ReferenceRows(rows);
}

// The label is used only in the failure message; the other two are the input and the exact rows
// expected from it.
struct Case {
  const char* what;
  const char* pbselect;
  const char* rows;
};

TEST(PbSelectReferences, EachGroupGivesItsRole) {
  // The raw strings use the delimiter q because the queries contain )" themselves, as in 1,15)",
  // which would end a plain raw string. Neighbouring pieces join into one text. Some groups stand
  // after the ")" that closes the outer query: in the JOIN case the second ")" after GROUP closes
  // PBSELECT, so HAVING and ORDER are read with an empty stack and still belong to query 0. The
  // same case expects a.id twice as a join, once from LEFT and once from OUTER1.
  const std::vector<Case> cases = {
      {"the d_drugcat query: WHERE rows, and the column inside a COMPUTE",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="dictionary" ) COLUMN(NAME="dictionary.ELEM_NAME"))q"
       R"q(COMPUTE(NAME="substring(dictionary.ELEM_DESC,1,15)") WHERE(    EXP1 ="( dictionary.ELEM_TBL_TYPE")q"
       R"q(OP ="="    EXP2 ="Upper(:elem_tbl_type) )"    LOGIC ="and" ) WHERE(    EXP1 ="( dictionary.ELEM_NAME")q"
       R"q(OP ="like"    EXP2 ="'%DRUG_CAT%' )" ) ) ARG(NAME = "elem_tbl_type" TYPE = string))q",
       "dictionary table, dictionary.ELEM_NAME select, dictionary.ELEM_DESC select, "
       "dictionary.ELEM_TBL_TYPE where, dictionary.ELEM_NAME where"},
      {"JOIN with OUTER1, GROUP, HAVING, ORDER; a position in ORDER gives none",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="a" ) TABLE(NAME="b" ) COLUMN(NAME="a.x"))q"
       R"q(JOIN (LEFT="a.id" OP ="=" RIGHT="b.a_id" OUTER1 ="a.id" ) GROUP(NAME="a.x") )q"
       R"q(HAVING ( EXP1 ="sum(b.qty)" OP =">" EXP2 ="10" )) ORDER(NAME="a.x" ASC=yes ))q"
       R"q(ORDER(NAME="3" ASC=no ) )q",
       "a table, b table, a.x select, a.id join, b.a_id join, a.id join, a.x group, b.qty having, "
       "a.x order"},
      {"aliases are replaced by their tables; other qualifiers stay as written",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="dbo.sales_order" ALIAS="s" ) TABLE(NAME="items" ))q"
       R"q(COLUMN(NAME="s.id") COLUMN(NAME="sales_order.region") COLUMN(NAME="items.qty") ))q",
       "dbo.sales_order table, items table, dbo.sales_order.id select, sales_order.region select, "
       "items.qty select"},
      {"quoted names in a value lose their quotes; strings, functions and arguments are no names",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="~"Production~".~"Product~"" ))q"
       R"q(COLUMN(NAME="~"Production~".~"Product~".~"Name~"") WHERE( EXP1 ="dbo.f(x.y) + :arg.z")q"
       R"q(OP ="=" EXP2 ="'other.table' || ~"Production~".~"Product~".~"Color~"" )))q",
       "Production.Product table, Production.Product.Name select, x.y where, "
       "Production.Product.Color where"},
      {"NEST gives the nested query's rows at its place, its aliases seen only inside it",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="orders" ALIAS="o" ) COLUMN(NAME="o.id"))q"
       R"q(WHERE( EXP1 ="o.cust" OP ="in" NEST = PBSELECT( VERSION(400) TABLE(NAME="customer" ALIAS="c" ))q"
       R"q(COLUMN(NAME="c.id") WHERE( EXP1 ="c.state" OP ="=" EXP2 ="o.state" ))) LOGIC="and" ))q"
       R"q(WHERE( EXP1 ="c.flag" OP ="=" EXP2 ="1" )) ORDER(NAME="o.id" ASC=yes ))q",
       "orders table, orders.id select, orders.cust where, customer table, customer.id select, "
       "customer.state where, orders.state where, c.flag where, orders.id order"},
      {"cut short: the rows read up to the cut",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="t" ) COLUMN(NAME="t.a") WHERE( EXP1 ="t.b)q",
       "t table, t.a select, t.b where"},
  };
  // EXPECT_EQ lets the remaining cases run after a failure, and the label and query text show
  // which one failed.
  for (const Case& c : cases) EXPECT_EQ(Rows(c.pbselect), c.rows) << c.what << "\n" << c.pbselect;
}

}  // namespace
}  // namespace colvane
