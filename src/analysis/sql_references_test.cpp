// The references of SQL text: a table of small queries, one per rule.
#include "analysis/sql_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/reference_rows.h"

namespace colvane {
namespace {

// The rows of the text as ReferenceRows writes them.
std::string Rows(std::string_view sql) {
  std::vector<TableReference> rows;
  ReadSqlReferences(sql, rows);
  return ReferenceRows(rows);
}

// `sql` is a string_view, so that a case can hold a zero byte. `what` is printed when the case
// fails.
struct Case {
  const char* what;
  std::string_view sql;
  const char* rows;
};

// EXPECT_EQ lets the remaining cases run after one has failed.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Rows(c.sql), c.rows) << c.what << "\n" << c.sql;
}

TEST(SqlReferences, EachClauseGivesItsRole) {
  Check({
      {"select list, FROM, JOIN with ON, WHERE, GROUP BY, HAVING, ORDER BY",
       "SELECT c.id, o.total FROM customer c INNER JOIN orders AS o ON o.cust = c.id "
       "WHERE c.state = :state GROUP BY c.id, o.total HAVING count(o.id) > 1 ORDER BY c.id",
       "customer.id select, orders.total select, customer table, orders table, orders.cust join, "
       "customer.id join, customer.state where, customer.id group, orders.total group, "
       "orders.id having, customer.id order"},
      {"schema-qualified tables and columns, through an alias and without one",
       "select dbo.customer.id, x.name from dbo.customer, sales.region x where x.id = customer.id",
       "dbo.customer.id select, sales.region.name select, dbo.customer table, sales.region table, "
       "sales.region.id where, customer.id where"},
      {"quoted and bracketed names lose their quotes, keep their case",
       "SELECT \"Cust\".\"Id\", [Order Lines].[Qty] FROM \"Cust\", [dbo].[Order Lines]",
       "Cust.Id select, Order Lines.Qty select, Cust table, dbo.Order Lines table"},
      {"old outer-join operators count as where",
       "select a.x from a, b where a.x *= b.x and a.y =* b.y and a.z = b.z(+)",
       "a.x select, a table, b table, a.x where, b.x where, a.y where, b.y where, a.z where, "
       "b.z where"},
      {"no SELECT: a procedure call gives nothing", "execute sp_customers @region = 'W'", ""},
  });
}

// A row that begins with a dot has no table. In the sub-select case, the outer id could belong to
// a or b and stays open, while a_id and flag stand in a scope whose FROM has c alone. The last
// case goes the other way: x is not found among the inner aliases and is taken from the enclosing
// query.
TEST(SqlReferences, UnqualifiedNamesTakeTheOnlyTable) {
  Check({
      {"one table: every bare column is its",
       "select id, name from customer where state = 'CA' order by name",
       "customer.id select, customer.name select, customer table, customer.state where, "
       "customer.name order"},
      {"two tables: bare columns have no table", "select id, qty from customer, orders",
       ".id select, .qty select, customer table, orders table"},
      {"a sub-select reading one table is a scope of its own",
       "select id from a, b where id in (select a_id from c where flag = 1)",
       ".id select, a table, b table, .id where, c.a_id select, c table, c.flag where"},
      {"an outer alias seen from inside a sub-select",
       "select x.id from customer x where exists (select 1 from orders o where o.cust = x.id)",
       "customer.id select, customer table, orders table, orders.cust where, customer.id where"},
  });
}

// In the first case ORDER BY drops double_price, label and total as select aliases, but keeps
// name, which is a column that was given the alias label. A function's name gives no row while its
// arguments do: dbo.fn(code) leaves t.code. Derived items show up as rows with an empty table,
// such as .total for s.total.
TEST(SqlReferences, WhatIsNoColumn) {
  Check({
      {"aliases: AS, a trailing name, T-SQL name =, and select aliases in ORDER BY",
       "select total = sum(qty), price * 2 AS double_price, name label, \"Id\" \"Key\" from t "
       "order by double_price, label, total, name",
       "t.qty select, t.price select, t.name select, t.Id select, t table, t.name order"},
      {"functions, keywords, arguments, literals, t.* and *",
       "select t.*, *, upper(name), dbo.fn(code), CURRENT_DATE, NULL from t "
       "where a = :arg and b like 'x%' and c is not null and d between 1 and 2",
       "t.name select, t.code select, t table, t.a where, t.b where, t.c where, t.d where"},
      {"date parts, CONVERT's type and cast types",
       "select datepart(yy, d), dateadd(day, 1, d), convert(varchar, n), cast(n as integer), "
       "n::text from t",
       "t.d select, t.d select, t.n select, t.n select, t.n select, t table"},
      {"comments and strings that hold names are never counted",
       "select a -- , secret.col\n/* from hidden */ , 'x.y from z' from t where b = N'c.d'",
       "t.a select, t table, t.b where"},
      {"a sub-select's alias and a WITH name give no table",
       "with recent as (select id from orders) "
       "select r.id, s.total from recent r, (select sum(x) total from bills) s",
       "orders.id select, orders table, .id select, .total select, bills.x select, bills table"},
      {"a table-valued function and a table hint",
       "select a.id from dbo.f(1) f, accounts a with (nolock) where a.id = f.id",
       "accounts.id select, accounts table, accounts.id where, .id where"},
  });
}

TEST(SqlReferences, UnionsAndOtherClauses) {
  Check({
      {"each part of a UNION is a scope; ORDER BY after it belongs to no single part",
       "select id from a union all select id from b order by id, b.id",
       "a.id select, a table, b.id select, b table, .id order, b.id order"},
      {"CONNECT BY, LIMIT and FOR UPDATE give no rows; their sub-selects do",
       "select id from t connect by prior id = parent start with id = (select min(id) from u) "
       "limit 10 for update",
       "t.id select, t table, u.id select, u table"},
      {"ODBC escapes", "select {fn ucase(name)} from {oj a left outer join b on a.id = b.id}",
       ".name select, a table, b table, a.id join, b.id join"},
  });
}

// What was read before the text breaks off still gives rows. In the second case the comment
// swallows the FROM, so a has no table. A surplus ")" finds the Root frame alone on the stack and
// changes nothing, so the WHERE after it is still read. The last text needs its length of 21
// given, because a zero byte stands inside it; there the bytes FF FE form the column's name and a
// is its alias.
TEST(SqlReferences, TextThatCannotBeReadToItsEnd) {
  Check({
      {"a string that never closes", "select a from t where b = 'open",
       "t.a select, t table, t.b where"},
      {"a comment that never closes", "select a /* from u", ".a select"},
      {"unbalanced parentheses", "select a from t where (b = (c",
       "t.a select, t table, t.b where, t.c where"},
      {"a ) too many", "select a) from t)) where b = 1", "t.a select, t table, t.b where"},
      {"binary bytes", std::string_view("select \x01\xff\xfe a from t\0x", 21),
       "t.\xff\xfe select, t table"},
  });
}

}  // namespace
}  // namespace colvane
