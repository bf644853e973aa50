/*
 * Runs FindTableColumns over small table sources and checks the status and the names it reports,
 * in entry order. The first three tests hand lists of bodies to Check, which calls Columns for
 * each; Columns turns a Read status into owned names and the other statuses into nullopt. Those
 * lists cannot tell why a body failed, so the last test compares the statuses themselves. The test
 * of deep and long input calls the function directly on generated bodies, with one vector of views
 * for all of them.
 */
#include "analysis/table_extraction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>


namespace colvane {
namespace {

using Names = std::vector<std::string>;

// The names of the body's table block, or nothing when the file has failed.
std::optional<Names> Columns(std::string_view body) {
  // The stale entry shows that the output vector is emptied on both ways out: after a failure it
  // must have no entries, and after a Read the leftover text would fail the pointer check below
  // and turn up as an extra name.
  std::vector<std::string_view> views{"left from the previous file"};
  if (FindTableColumns(body, views) != TableBlockStatus::Read) {
    EXPECT_TRUE(views.empty());
    return std::nullopt;
  }
  Names names;
  for (std::string_view view : views) {
    // The views borrow the body's bytes, so a caller must keep the body alive while it uses them.
    EXPECT_TRUE(view.data() >= body.data() &&
                view.data() + view.size() <= body.data() + body.size())
        << "a name is a view into the body";
    names.emplace_back(view);
  }
  return names;
}

// Names{} and nullopt are different expectations: the first is a block that was read and reported
// no names, the second a block that could not be read.
struct Case {
  const char* what;
  std::string body;
  std::optional<Names> names;  // nullopt: the file has failed
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Columns(c.body), c.names) << c.what << ":\n" << c.body;
}

// Keywords match in either letter case, while names keep the case they are written in. In the list
// of empty values, "name= dbname=t.a" has a blank right after the "=", so the value is empty and
// dbname is not taken for it; the quoted value that starts with a TAB is cut there and is empty
// too. Of those six entries only ok is reported.
TEST(FindTableColumns, TheBlockAndItsEntries) {
  Check({
      {"two entries and a retrieve whose query names columns too",
       "datawindow(units=0 )\r\n"
       "table(column=(type=long updatewhereclause=yes name=emp_id dbname=\"employee.emp_id\" )\r\n"
       " column=(type=char(40) name=dept dbname=\"employee.dept\" )\r\n"
       " retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"employee~\" ) "
       "COLUMN(NAME=~\"employee.emp_id~\") COLUMN(NAME=~\"employee.dept~\")) \" "
       "update=\"employee\" )\r\n"
       "column(band=detail id=1 name=emp_id )\r\n",
       Names{"emp_id", "dept"}},
      {"no retrieve; a char(20) type and a two-level argument list",
       "table(column=(type=char(20) name=a dbname=\"t.a\" )\r\n"
       " column=(type=long name=b dbname=\"t.b\" )\r\n"
       " arguments=((\"as_region\", string)) column=(type=long name=c dbname=\"t.c\" ) )\r\n",
       Names{"a", "b", "c"}},
      {"keywords in capitals", "TABLE(COLUMN=(TYPE=LONG NAME=EMP_ID DBNAME=\"T.EMP_ID\" ))",
       Names{"EMP_ID"}},
      {"an entry without dbname, then one with it",
       "table(column=(type=long name=a ) column=(type=long name=b dbname=\"t.b\" ))",
       Names{"a", "b"}},
      {"a last entry without dbname",
       "table(column=(name=b dbname=\"t.b\" ) column=(name=c_only ))", Names{"b", "c_only"}},
      {"dbname before name", "table(column=(type=long dbname=\"t.b\" name=b ))", Names{"b"}},
      {"an entry with neither attribute, then a normal one",
       "table(column=(type=long ) column=(type=long name=n dbname=\"t.n\" ))", Names{"n"}},
      {"a name that holds the letters name",
       "table(column=(name=first_name dbname=\"t.first_name\" ))", Names{"first_name"}},
      {"the letters column inside a dbname value",
       "table(column=(name=column_x dbname=\"t.column_x\" ) column=(name=id dbname=\"t.id\" ))",
       Names{"column_x", "id"}},
      {"a name value ended by a line end",
       "table(column=(name=a\r\n dbname=\"t.a\" ) column=(name=b\n))", Names{"a", "b"}},
      {"a name value ended by a TAB", "table(column=(name=a\tdbname=\"t.a\" ))", Names{"a"}},
      {"an empty name value reports nothing",
       "table(column=(name= dbname=t.a ) column=(name = a ) column=(name=\r\nb )"
       " column=(name=\"\" ) column=(name=\"\tx\" ) column=(name=ok ))",
       Names{"ok"}},
      {"a block without entries", "table(retrieve=\"select 1\" )", Names{}},
      {"a retrieve inside a name value cuts nothing off",
       "table(column=(name=a dbname=\"t.a\" ) column=(name=retrieved_by dbname=\"t.r\" )"
       " column=(name=c dbname=\"t.c\" ))",
       Names{"a", "retrieved_by", "c"}},
      {"a retrieve inside a dbname value cuts nothing off",
       "table(column=(name=a dbname=\"t.b_retrieved\" ) column=(name=c dbname=\"t.c\" ))",
       Names{"a", "c"}},
      {"the closing \")\" as the body's last character", "table(column=(name=a dbname=\"t.a\" ))",
       Names{"a"}},
      {"a \"(\" inside a quoted value", "table(column=(name=a dbname=\"t.(a\" values=\"((\" ))",
       Names{"a"}},
  });
}

// The block starts at a whole word table, outside quoted strings and directive lines, with only
// white space before its "(". Letters on either side or a dot before it make a longer word; byte
// 0xE9 does not. A line whose first character after blanks is "$" is passed over whole, so an open
// quote on it does not hide the block on the next line.
TEST(FindTableColumns, LocatingTheBlock) {
  // A nullopt here stands for either failure. In the block that is never closed, two "(" meet one
  // ")", which leaves a depth of 1 at the end of the body.
  Check({
      {"tableau=1 ahead of the block, with a retrieve",
       "datawindow(tableau=1 )\r\ntable(column=(name=a dbname=\"t.a\" ) retrieve=\"x\" )",
       Names{"a"}},
      {"tableau=1 ahead of the block, without a retrieve",
       "datawindow(tableau=1 )\r\ntable(column=(name=a dbname=\"t.a\" ))\r\n", Names{"a"}},
      {"a comments line that ends in multitable",
       "$PBExportComments$Properties of a multitable DataWindow\r\nrelease 6;\r\n"
       "table(column=(name=pfc_sort dbname=\"pfc_sort\" ))\r\n",
       Names{"pfc_sort"}},
      {"a directive line holding a table block and an open quote, after blanks",
       "  \t$PBExportComments$ \"table(column=(name=x dbname=\"x\" ))\r\n"
       "table(column=(name=a dbname=\"t.a\" ))",
       Names{"a"}},
      {"a directive line right at a lone LF",
       "x\n$c table(column=(name=x))\ntable(column=(name=a))", Names{"a"}},
      {"table( inside a quoted string",
       "datawindow(title=\"table(column=(name=z dbname=~\"q~\"\" )\r\n"
       "table(column=(name=a dbname=\"t.a\" ))",
       Names{"a"}},
      {"white space and line ends between table and \"(\"",
       "TABLE \r\n\t (column=(name=a dbname=\"t.a\" ))", Names{"a"}},
      {"at any depth of parentheses", "datawindow(x=(table(column=(name=a)) y=1) )", Names{"a"}},
      {"a byte from 128 up is no word character", "\xE9table(column=(name=a))", Names{"a"}},
      {"a table word without \"(\" is passed over",
       "text(text=\"x\" table ) table(column=(name=a))", Names{"a"}},
      {"only a longer word holds table",
       "htmltable(border=\"0\" )\r\ncolumn=(name=a dbname=\"t.a\" )", std::nullopt},
      {"a dot joins words", "x.table(column=(name=a))", std::nullopt},
      {"no \"(\" after table", "table column=name=a dbname=t.a\r\n", std::nullopt},
      {"a quoted string that never closes before the block",
       "datawindow(title=\"x )\r\ntable(column=(name=a))", std::nullopt},
      {"a block that is never closed", "table(column=(name=a dbname=\"t.a\" )\r\n", std::nullopt},
      {"a quoted value that never closes", "table(column=(name=a dbname=\"t.a ))", std::nullopt},
      {"a quoted name value that never closes", "table(column=(name=\"a ))", std::nullopt},
      {"an empty body", "", std::nullopt},
      {"a directive line is not skipped inside the block", "table(\r\n$ column=(name=a)\r\n)",
       Names{"a"}},
  });
}

// An entry counts only directly inside the block, and a name only directly inside its entry. The
// first name attribute decides even when it is empty: "(name= name=c )" reports nothing. A "(" in
// an unquoted value still deepens the nesting: after "a(b" the depth is 3, so two ")" are needed
// to get back to the block's depth of 1.
TEST(FindTableColumns, EntriesAndNames) {
  // Escapes matter for finding the closing quote but stay in the name: in "c~~" the first ~
  // escapes the second, so the quote after them closes, and both are reported.
  Check({
      {"quoted names keep their escapes", "table(column=(name=\"a~\"b\" ) column=(name=\"c~~\" ))",
       Names{"a~\"b", "c~~"}},
      {"a quoted name is cut at its first TAB, CR or LF",
       "table(column=(name=\"ab\r\ncd\" ) column=(name=\"e\tf\" ) column=(name=\"g\nh\" ))",
       Names{"ab", "e", "g"}},
      {"a quote inside an unquoted value is ordinary",
       "table(column=(name=ab\"c dbname=\"t.x\" ) column=(name=d ))", Names{"ab\"c", "d"}},
      {"an unquoted value ends at \")\"", "table(column=(name=a) column=(name=b))",
       Names{"a", "b"}},
      {"a property name ending in .name is another word",
       "table(column=(edit.name=x name_x=y name=a ))", Names{"a"}},
      {"name not followed by \"=\"", "table(column=(name dbname=\"t.a\" name=b ))", Names{"b"}},
      {"a name inside a nested group is not the entry's", "table(column=(values=(name=x) name=y ))",
       Names{"y"}},
      {"only the first name attribute counts",
       "table(column=(name=a name=b ) column=(name= name=c ))", Names{"a"}},
      {"white space around the \"=\" of column",
       "table(column = \r\n (name=a ) column\t=(name=b ) column=5 column=x column=(name=c ))",
       Names{"a", "b", "c"}},
      {"entries only at the block's own level",
       "table(group=(column=(name=x dbname=\"t.x\" )) column=(name=y ) \"column=(name=z)\" )",
       Names{"y"}},
      {"longer words that hold column are no entries",
       "table(columns=(name=x) sort_column=(name=y) column.x=(name=z) column=(name=w))",
       Names{"w"}},
      {"an unquoted value's \"(\" counts for the balance",
       "table(column=(name=a(b ) ) column=(name=c ))", Names{"a(b", "c"}},
  });
}

// Deep nesting and long runs of one character: no recursion follows the
// nesting, so none of these can overflow the stack. (What they cost is the
// analysis benchmark's business.)
TEST(FindTableColumns, DeepOrLongInputs) {
  const size_t million = 1'000'000;
  const std::string opens(million, '(');
  // The checks below pick bodies by index: these five are 0 to 4, and each push_back that follows
  // adds the next one, up to 9. A body inserted in between shifts the ones after it.
  std::vector<std::string> bodies = {
      "table" + opens,
      "table(column=" + opens,
      "table(column=(" + opens + std::string(million, ')'),
      "table(" + std::string(million, ')'),
      "(" + opens + "table(column=(name=a))",
  };
  std::string entries = "table(";
  for (size_t i = 0; i < million / 10; ++i) entries += "column=(name=";
  bodies.push_back(entries);
  // No "(" follows any "=", so there are 100,000 near misses and no entry, in a block that does
  // close.
  std::string columns = "table(";
  for (size_t i = 0; i < million / 10; ++i) columns += "column column = column\t";
  bodies.push_back(columns + ")");
  // The string is kept without its closing part, so that the check for an odd run can add one more
  // ~ to it later.
  std::string quotes = "table(column=(name=\"";
  quotes.append(million, '~');
  bodies.push_back(quotes + "\"))");
  bodies.push_back(std::string(million, '"') + "table(column=(name=a))");
  std::string tables;
  for (size_t i = 0; i < million / 10; ++i) tables += "table table";
  bodies.push_back(tables);

  std::vector<std::string_view> names;
  EXPECT_NE(FindTableColumns(bodies[0], names), TableBlockStatus::Read);
  EXPECT_NE(FindTableColumns(bodies[1], names), TableBlockStatus::Read) << "the entry's \"(\" never balances";
  // 1,000,002 "(" stand against 1,000,000 ")", so two are still open at the end.
  EXPECT_NE(FindTableColumns(bodies[2], names), TableBlockStatus::Read) << "the extra \")\" close the entry, not more";
  EXPECT_EQ(FindTableColumns(bodies[3], names), TableBlockStatus::Read);
  EXPECT_EQ(FindTableColumns(bodies[4], names), TableBlockStatus::Read) << "the block may stand at any depth";
  EXPECT_NE(FindTableColumns(bodies[5], names), TableBlockStatus::Read);
  EXPECT_EQ(FindTableColumns(bodies[6], names), TableBlockStatus::Read);
  EXPECT_TRUE(names.empty());
  ASSERT_EQ(FindTableColumns(bodies[7], names), TableBlockStatus::Read) << "an even run of ~ leaves the quote closing";
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].size(), million);
  quotes.append(1, '~');
  // The argument is a temporary, gone after this statement, so views into it could not be read
  // afterwards; only the status is checked.
  EXPECT_NE(FindTableColumns(quotes + "\"))", names), TableBlockStatus::Read) << "an odd run escapes it";
  ASSERT_EQ(FindTableColumns(bodies[8], names), TableBlockStatus::Read) << "an even run of quotes is empty strings";
  EXPECT_EQ(names, std::vector<std::string_view>{"a"});
  EXPECT_NE(FindTableColumns(bodies[9], names), TableBlockStatus::Read) << "no table word is followed by \"(\"";
}

// Why a block cannot be cut out: the window and the CLI tell the user which.
TEST(FindTableColumns, TellsAMissingBlockFromAnUnbalancedOne) {
  struct Case {
    const char* body;
    TableBlockStatus status;
  };
  // Where the quote opens decides the status: ahead of table it makes the word part of a string,
  // so no block is found, while after the block's "(" it hides the closing ")" and the block is
  // unbalanced.
  const Case cases[] = {
      {"release 10;\r\nheader(height=1)", TableBlockStatus::NoBlock},
      {"table column=(name=a)", TableBlockStatus::NoBlock},
      {"\"table(column=(name=a))", TableBlockStatus::NoBlock},
      {"table(column=(name=a)", TableBlockStatus::Unbalanced},
      {"table(column=(name=\"a))", TableBlockStatus::Unbalanced},
      {"table(column=(name=a))", TableBlockStatus::Read},
  };
  std::vector<std::string_view> names;
  for (const Case& c : cases) EXPECT_EQ(FindTableColumns(c.body, names), c.status) << c.body;
}

}  // namespace
}  // namespace colvane
