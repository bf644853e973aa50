// The details of the table block: hand-read DataWindows modelled on real
// exports, the names agreeing with FindTableColumns, and the whole corpus.
#include "analysis/column_details.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/source_text.h"
#include "analysis/table_extraction.h"
#include "platform/disk_file_services.h"
#include "testing/shared_data.h"

namespace colvane {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the type's own namespace
// and not in the unnamed one below. An absent value prints as null and an empty one as a pair of
// quotes, so a failure tells the two apart.
void PrintTo(const ColumnText& c, std::ostream* os) {
  const auto text = [](const std::optional<std::string>& value) {
    return value ? testing::PrintToString(*value) : std::string("null");
  };
  *os << "{name " << text(c.name) << " dbname " << text(c.dbname) << " table "
      << testing::PrintToString(c.table) << " db_column " << testing::PrintToString(c.db_column)
      << " type " << text(c.type) << " values " << text(c.values) << " initial " << text(c.initial)
      << " flags " << c.key << c.identity << c.update << c.updatewhereclause << "}";
}

// Leaves out the SQL and the references, which Details clears before any comparison. An
// updatewhere of 0 prints as 0 and an absent one as null.
void PrintTo(const DataWindowText& d, std::ostream* os) {
  *os << "\n  source " << DataSourceName(d.data_source) << " update_table "
      << (d.update_table ? *d.update_table : "null") << " updatewhere "
      << (d.updatewhere ? std::to_string(*d.updatewhere) : "null") << " keyinplace "
      << d.updatekeyinplace << "\n  arguments";
  for (const ArgumentText& a : d.arguments) *os << " [" << a.name << ' ' << a.type << ']';
  *os << "\n  tables";
  for (const std::string& t : d.tables) *os << " [" << t << ']';
  // PrintToString comes back to the ColumnText overload above, which gives one line to a column.
  for (const ColumnText& c : d.columns) *os << "\n  " << testing::PrintToString(c);
}

namespace {

namespace fs = std::filesystem;

// The body's details as text, or nothing when the file fails. The names of
// the same pass must be FindTableColumns' names and the named entries' names.
std::optional<DataWindowText> Details(std::string_view body) {
  // FindTableColumns serves as the reference: whether it succeeds and which names it gives must
  // both be matched by ReadTableBlock.
  std::vector<std::string_view> expected;
  const bool found = FindTableColumns(body, expected) == TableBlockStatus::Read;
  // The name here, the three columns and the retrieve are leftovers put in on purpose. If
  // ReadTableBlock added to its outputs instead of replacing them, the comparisons below would
  // fail.
  std::vector<std::string_view> names{"left from the previous file"};
  DataWindowDetails details;
  details.columns.resize(3);
  details.retrieve = {"left over", true, true};
  // `computes` is left at its default of true, so the pass goes on past the block to the end of
  // the body.
  const bool read = ReadTableBlock(body, names, details);
  EXPECT_EQ(read, found);
  EXPECT_EQ(names, expected);
  std::vector<std::string_view> named;
  for (const ColumnDetails& column : details.columns) {
    // An entry without a name stays in details.columns, where it holds its column number, but
    // gives nothing to the list of names. With entries unnamed, unnamed and "c", `named` is just
    // "c".
    if (!column.name.text.empty()) named.push_back(column.name.text);
  }
  EXPECT_EQ(named, expected) << "the named entries, in order";
  if (!read) {
    // A failed read must leave nothing of the three columns and the retrieve put in above, nor of
    // what was read before the failure.
    EXPECT_TRUE(details.columns.empty() && !details.retrieve.present);
    return std::nullopt;
  }
  // Decoded over what an earlier file left, as a run reuses one DataWindowText.
  const ColumnText full{"n", "t.c", "t", "c", "long", "v", "i", true, true, true, true};
  // Each field set here differs from its default, so one that DecodeDetails failed to replace
  // would show in the comparison. With three full columns, a body of two must shrink the list, and
  // each column it keeps must lose its old values and flags.
  DataWindowText text{DataSource::Sql, "u", 2, true, {{"a", "string"}}, {"t"}, {full, full, full}};
  // The body stands for the whole file here, so the encoding is judged from it. `needs` is left at
  // every detail, which also brings in the tables of a plain SQL retrieve.
  DecodeDetails(details, EncodingOf(body), text);
  // The SQL and the references made from the details have tests of their own.
  text.sql.clear();
  text.references.clear();
  return text;
}

// `details` without a value means that the read must fail; a DataWindowText with only defaults
// means that it must succeed and find nothing.
struct Case {
  const char* what;
  std::string body;
  std::optional<DataWindowText> details;
};

// Compares optionals, so a read that succeeds where failure is expected, or the reverse, is
// reported like a wrong field. The label and the body are printed with it, and the remaining cases
// still run.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Details(c.body), c.details) << c.what << ":\n" << c.body;
}

TEST(ReadTableBlock, HandReadDataWindows) {
  // A field that a case does not name is expected to hold its default, so a flag or table set by
  // mistake fails too. In the first case "employee" comes from the TABLE group, then from both
  // columns and from the update table, and is listed once; the column( group after the block adds
  // no entry. In the case on letter case, the TABLE groups give "EMPLOYEE" and "dept", the columns
  // add only "Sales.Region", "Dept" is known already, and the TABLE( inside the quoted EXP1 is no
  // group.
  Check({
      {"PBSELECT: keys, an update table and an argument",
       "datawindow(units=0 )\r\n"
       "table(column=(type=long update=yes updatewhereclause=yes key=yes name=emp_id "
       "dbname=\"employee.emp_id\" )\r\n"
       " column=(type=char(20) update=yes updatewhereclause=yes name=emp_lname "
       "dbname=\"employee.emp_lname\" )\r\n"
       " retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"employee~\" ) "
       "COLUMN(NAME=~\"employee.emp_id~\") COLUMN(NAME=~\"employee.emp_lname~\")WHERE( EXP1 "
       "=~\"employee.dept_id~\" OP =~\"=~\" EXP2 =~\":deptnum~\" ) ) ARG(NAME = ~\"deptnum~\" "
       "TYPE = number) \" update=\"employee\" updatewhere=1 updatekeyinplace=no "
       "arguments=((\"deptnum\", number)) )\r\n"
       "column(band=detail id=1 name=emp_id )\r\n",
       DataWindowText{.data_source = DataSource::PbSelect,
                      .update_table = "employee",
                      .updatewhere = 1,
                      .arguments = {{"deptnum", "number"}},
                      .tables = {"employee"},
                      .columns = {{.name = "emp_id",
                                   .dbname = "employee.emp_id",
                                   .table = "employee",
                                   .db_column = "emp_id",
                                   .type = "long",
                                   .key = true,
                                   .update = true,
                                   .updatewhereclause = true},
                                  {.name = "emp_lname",
                                   .dbname = "employee.emp_lname",
                                   .table = "employee",
                                   .db_column = "emp_lname",
                                   .type = "char(20)",
                                   .update = true,
                                   .updatewhereclause = true}}}},
      {"SQL over lines; a schema in the dbname; decimal(2), char(40); identity; two arguments",
       "table(column=(type=decimal(2) updatewhereclause=yes identity=yes name=salary "
       "dbname=\"dbo.employee.salary\" )\n"
       " column=(type=char(40) name=city dbname=\"dbo.employee.city\" )\n"
       " retrieve=\"  SELECT dbo.employee.salary,\n         dbo.employee.city\n"
       "    FROM dbo.employee WHERE city = :as_city AND ~\"salary~\" > :ad_min\n\" "
       "update=\"dbo.employee\" updatewhere=2 updatekeyinplace=yes "
       "arguments=((\"as_city\", string),(\"ad_min\", number)) )\n",
       DataWindowText{.data_source = DataSource::Sql,
                      .update_table = "dbo.employee",
                      .updatewhere = 2,
                      .updatekeyinplace = true,
                      .arguments = {{"as_city", "string"}, {"ad_min", "number"}},
                      .tables = {"dbo.employee"},
                      .columns = {{.name = "salary",
                                   .dbname = "dbo.employee.salary",
                                   .table = "dbo.employee",
                                   .db_column = "salary",
                                   .type = "decimal(2)",
                                   .identity = true,
                                   .updatewhereclause = true},
                                  {.name = "city",
                                   .dbname = "dbo.employee.city",
                                   .table = "dbo.employee",
                                   .db_column = "city",
                                   .type = "char(40)"}}}},
      {"a stored procedure; dbnames without a table",
       "table(column=(type=number updatewhereclause=no name=product_id dbname=\"id\" )\r\n"
       " column=(type=number updatewhereclause=no name=quantity_ordered "
       "dbname=\"quantity_ordered\" )\r\n"
       " procedure=\"1 execute sp_customer_products;1 @customer_id = :customer_id\" "
       "arguments=((\"customer_id\", number)) )\r\n",
       DataWindowText{
           .data_source = DataSource::Procedure,
           .arguments = {{"customer_id", "number"}},
           .columns = {{.name = "product_id", .dbname = "id", .db_column = "id", .type = "number"},
                       {.name = "quantity_ordered",
                        .dbname = "quantity_ordered",
                        .db_column = "quantity_ordered",
                        .type = "number"}}}},
      {"no data source; values with TABs as written and as ~t; an initial value",
       "table(column=(type=char(20) updatewhereclause=yes name=driver dbname=\"driver\" "
       "values=\"WinSock\tWinSock/Named~tPipes\tNamedPipes/\" initial=\"WinSock\" )\r\n"
       " column=(type=long name=n initial=0 ))\r\n",
       DataWindowText{.columns = {{.name = "driver",
                                   .dbname = "driver",
                                   .db_column = "driver",
                                   .type = "char(20)",
                                   .values = "WinSock\tWinSock/Named\tPipes\tNamedPipes/",
                                   .initial = "WinSock",
                                   .updatewhereclause = true},
                                  {.name = "n", .type = "long", .initial = "0"}}}},
      {"$$HEX$$ runs in values and in a name",
       "table(column=(type=char(2) update=yes name=tipomovimento "
       "dbname=\"compra_venda.tipomovimento\" values=\"Compra\tC/"
       "Devolu$$HEX2$$e700e300$$ENDHEX$$o de Compra\tDC/\" )\r\n"
       " column=(type=char(1) name=\"n$$HEX1$$e300$$ENDHEX$$o\" dbname=\"t.nao\" ))\r\n",
       DataWindowText{.tables = {"compra_venda", "t"},
                      .columns = {{.name = "tipomovimento",
                                   .dbname = "compra_venda.tipomovimento",
                                   .table = "compra_venda",
                                   .db_column = "tipomovimento",
                                   .type = "char(2)",
                                   .values = "Compra\tC/Devolu\xC3\xA7\xC3\xA3o de Compra\tDC/",
                                   .update = true},
                                  {.name = "n\xC3\xA3o",
                                   .dbname = "t.nao",
                                   .table = "t",
                                   .db_column = "nao",
                                   .type = "char(1)"}}}},
      {"entries without a name are counted; escapes in quoted values",
       "table(column=(type=long dbname=\"t.a\" ) column=(type=long name= dbname=\"t.b\" )"
       " column=(name=c initial=\"a~\"b~~c~'d\" values=\"x~ry~n\" ) )",
       DataWindowText{.tables = {"t"},
                      .columns = {{.dbname = "t.a", .table = "t", .db_column = "a", .type = "long"},
                                  {.dbname = "t.b", .table = "t", .db_column = "b", .type = "long"},
                                  {.name = "c", .values = "x\ry\n", .initial = "a\"b~c'd"}}}},
      {"tables once each, whatever their case, in first-seen order",
       "table(column=(name=a dbname=\"employee.a\" ) column=(name=b dbname=\"Sales.Region.b\" )"
       " column=(name=c dbname=\"EMPLOYEE.c\" )"
       " retrieve=\" pbselect( VERSION(400) TABLE(NAME=~\"EMPLOYEE~\" ) "
       "TABLE(NAME=~\"dept~\" ALIAS=~\"d~\") COLUMN(NAME=~\"EMPLOYEE.a~\")"
       "WHERE( EXP1 =~\"TABLE(NAME=x)~\" ) )\" update=\"Dept\" )",
       DataWindowText{
           .data_source = DataSource::PbSelect,
           .update_table = "Dept",
           .tables = {"EMPLOYEE", "dept", "Sales.Region"},
           .columns =
               {{.name = "a", .dbname = "employee.a", .table = "employee", .db_column = "a"},
                {.name = "b",
                 .dbname = "Sales.Region.b",
                 .table = "Sales.Region",
                 .db_column = "b"},
                {.name = "c", .dbname = "EMPLOYEE.c", .table = "EMPLOYEE", .db_column = "c"}}}},
      {"a block without entries", "table(retrieve=\"select 1\" )",
       DataWindowText{.data_source = DataSource::Sql}},
      {"a block that never closes", "table(column=(name=a dbname=\"t.a\" )\r\n", std::nullopt},
      {"a quoted value that never closes", "table(column=(name=a dbname=\"t.a ))", std::nullopt},
  });
}

TEST(ReadTableBlock, AttributesAndValues) {
  // In the first case the bare value of values= stops at the first blank and is "(name=x"; its "("
  // is still open, so the dbname and type behind it lie one level down and do not count. That
  // leaves "t.a" as the entry's first dbname and "a" as its name. Likewise "no_table" stands
  // inside group=( ), so the update table is "t". Among the bare values, "type=" is given but
  // empty and yields an empty text, not an absent one, and "char(40)" keeps its own ")" while the
  // next one ends the entry.
  Check({
      {"attributes count at their own level, the first of each",
       "table(column=(type=long values=(name=x dbname=\"no\" type=no) dbname=\"t.a\" name=a "
       "dbname=\"t.second\" key=yes key=no update=yes )"
       " group=(update=\"no_table\" retrieve=\"no\") update=\"t\" update=\"second\""
       " updatewhere=0 updatewhere=2 )",
       DataWindowText{.update_table = "t",
                      .updatewhere = 0,
                      .tables = {"t"},
                      .columns = {{.name = "a",
                                   .dbname = "t.a",
                                   .table = "t",
                                   .db_column = "a",
                                   .type = "long",
                                   .values = "(name=x",
                                   .key = true,
                                   .update = true}}}},
      {"a flag is yes in any case, quoted or not; anything else is no",
       "table(column=(name=a key=YES identity=\"Yes\" update=yesno updatewhereclause=\"\" )"
       " updatekeyinplace=\"YES\" )",
       DataWindowText{.updatekeyinplace = true,
                      .columns = {{.name = "a", .key = true, .identity = true}}}},
      {"bare values: to white space, a quote or an unbalanced \")\"",
       "table(column=(type=char(40)) column=(type=decimal(2)\tname=b) column=(type=x(y(z "
       ")) name=c) column=(type=ab\"cd\" name=d) column=(type= name=e) column=(type=\"\" name=f))",
       DataWindowText{.columns = {{.type = "char(40)"},
                                  {.name = "b", .type = "decimal(2)"},
                                  {.name = "c", .type = "x(y(z"},
                                  {.name = "d", .type = "ab"},
                                  {.name = "e", .type = ""},
                                  {.name = "f", .type = ""}}}},
      {"not a number in updatewhere; white space around \"=\"",
       "table(updatewhere=x1 column = (name=a dbname =\"t.a\" ) update =\"t\")",
       DataWindowText{.update_table = "t",
                      .tables = {"t"},
                      .columns = {{.name = "a", .dbname = "t.a", .table = "t", .db_column = "a"}}}},
      {"arguments: lists over lines, array types, an escape, groups short of a type",
       "table(arguments=((\"as_codes\", stringlist),\r\n (\"ad_from\" , datetime),"
       "(\"a~\"b\"), (bare_name, number extra), () ) )",
       DataWindowText{.arguments = {{"as_codes", "stringlist"},
                                    {"ad_from", "datetime"},
                                    {"a\"b", ""},
                                    {"bare_name", "number"},
                                    {"", ""}}}},
      {"procedure over retrieve; retrieve text that is not PBSELECT",
       "table(retrieve=\"PBSELECTION\" procedure=\"1 execute p;1\" )",
       DataWindowText{.data_source = DataSource::Procedure}},
      {"a retrieve that only holds PBSELECT further on is SQL, whose table is listed",
       "table(retrieve=\"select 'PBSELECT(' from x\" )",
       DataWindowText{.data_source = DataSource::Sql, .tables = {"x"}}},
      {"a bare retrieve", "table(retrieve=PBSELECT(TABLE(NAME=x)) )",
       DataWindowText{.data_source = DataSource::PbSelect}},
  });
}

// Values the details read ahead would, read as the names pass reads them,
// hide or show a name: the names must not change.
TEST(ReadTableBlock, NamesAreThoseOfTheNamesPass) {
  // In the first body the bare value of type= runs to the blank and is "a,name=b", so it covers a
  // "name=" that the cursor still has to pass. In the second the value stops at the quote as "ab",
  // and the string behind it holds both a ")" and a "name=" that a reader losing track of quotes
  // would take for real. Others put a column=( group inside the value of updatewhere= or
  // arguments=, or leave a group or a string open.
  const std::vector<std::string> bodies = {
      "table(column=(type=a,name=b ) column=(name=c ))",
      "table(column=(type=ab\"c d) name=x\" name=e ))",
      "table(column=(dbname=x(name=y) name=z ))",
      "table(updatewhere=x(column=(name=q)) column=(name=r ))",
      "table(arguments=((\"a\", column=(name=z))) column=(name=s ))",
      "table(arguments=(\"a\" column=(name=t)) column=(name=u ))",
      "table(arguments=((\"a\" column=(name=v ))",
      "table(arguments=(\"x) column=(name=w ))",
      "table(column=(values=\"a\" name=\"b\tc\" key=yes ) column=(name=(x ) column=(name=y ))",
      "table(column=(initial=( name=a ) ) column=(name=b ))",
      "table(column=(type=char(40 name=a)) column=(name=b ))",
      "table(retrieve=\"x\" arguments= ((\"a\", string)) column=(name=c ))",
  };
  for (const std::string& body : bodies) {
    // The messages in Details do not hold the body, so the trace names the one that failed.
    SCOPED_TRACE(body);
    // The returned text is dropped: the checks inside Details, that both readers agree on success
    // and on the names, are the test.
    Details(body);
  }
}

// Deep nesting and long runs: the reading ahead stays within what the pass
// reads anyway, so no input makes it recurse or read a stretch twice over.
TEST(ReadTableBlock, DeepOrLongInputs) {
  // Large enough that one stack frame for each "(" would be likely to exhaust the stack, and that
  // reading a stretch again for each attribute would make the run very slow. No time is measured;
  // the test needs each call to return with the names in agreement.
  const size_t million = 1'000'000;
  const std::string opens(million, '(');
  const std::string closes(million, ')');
  std::string entries = "table(";
  // Makes 50,000 entries, each opened inside the one before and none closed. Each type= value,
  // "x(y)", is balanced, so the depth grows by the entry's own "(" alone.
  for (size_t i = 0; i < million / 20; ++i) entries += "column=(type=x(y) dbname=a values=";
  std::string attributes = "table(column=(";
  // One entry with 50,000 repeats of the same three attributes, about 1.2 million characters. The
  // first of each counts, and the "name=a" that follows them all must still be found.
  for (size_t i = 0; i < million / 20; ++i) attributes += "dbname=x type=y key=yes ";
  const std::vector<std::string> bodies = {
      "table(column=(type=" + opens + closes + "))",
      "table(column=(type=" + opens,
      "table(updatewhere=" + opens + closes + " column=(name=a))",
      "table(arguments=" + opens + closes + ")",
      "table(arguments=(" + std::string(million, ',') + "))",
      "table(arguments=((\"" + std::string(million, '~') + "\", string)))",
      entries,
      attributes + "name=a ))",
  };
  // A body whose groups never close must fail in both readers alike; Details takes that as
  // agreement.
  for (const std::string& body : bodies) Details(body);
}

// Files whose details were read by hand: folder, file, and what they give.
struct Known {
  // The name of the folder that directly holds the file, without the path above it.
  const char* folder;
  const char* file;
  // Holds no SQL and no references; the test clears both in its copy before it compares.
  DataWindowText details;
};

TEST(ReadTableBlock, EveryCorpusFileAgreesWithTheNamesAndKnownFilesComeOutExactly) {
  // Walks every export of the shared corpus, compares the two readers on each one, checks that the
  // decoded text is valid UTF-8, and compares the files listed in `known` field by field.
  const fs::path root = SharedData("corpus");
  // With an error code, is_directory reports a missing or unreadable folder as false instead of
  // throwing, so the test is skipped there and not failed.
  std::error_code error;
  if (!fs::is_directory(root, error)) {
    GTEST_SKIP() << NoSharedData(root);
  }
  // Both files have dbnames without a ".", so the column's table stays empty, db_column repeats
  // the dbname in its own letter case, and no tables are expected. The letter case of the name and
  // that of the dbname are kept apart, as in "idmovimento" and "IDMOVIMENTO".
  const std::vector<Known> known = {
      {"appeonh-example-app",
       "ws_objects_pbexamsy.pbl.src_d_cust_products.srd",
       {.data_source = DataSource::Procedure,
        .arguments = {{"customer_id", "number"}},
        .columns = {{.name = "product_id", .dbname = "id", .db_column = "id", .type = "number"},
                    {.name = "quantity_ordered",
                     .dbname = "quantity_ordered",
                     .db_column = "quantity_ordered",
                     .type = "number"}}}},
      {"albertoportaluppi-powerbuildererp",
       "Fontes_d_filtros_compravenda.srd",
       {.columns =
            {{.name = "idmovimento",
              .dbname = "IDMOVIMENTO",
              .db_column = "IDMOVIMENTO",
              .type = "number"},
             {.name = "idusuario",
              .dbname = "IDUSUARIO",
              .db_column = "IDUSUARIO",
              .type = "number"},
             {.name = "idclifor", .dbname = "IDCLIFOR", .db_column = "IDCLIFOR", .type = "number"},
             {.name = "idempresa",
              .dbname = "IDEMPRESA",
              .db_column = "IDEMPRESA",
              .type = "number"},
             {.name = "dtinicio",
              .dbname = "DTINICIO",
              .db_column = "DTINICIO",
              .type = "datetime",
              .updatewhereclause = true},
             {.name = "dtfim",
              .dbname = "DTFIM",
              .db_column = "DTFIM",
              .type = "datetime",
              .updatewhereclause = true},
             {.name = "tipomovimento",
              .dbname = "TIPOMOVIMENTO",
              .db_column = "TIPOMOVIMENTO",
              .type = "char(2)",
              .values = "Ambos\t/\t/",
              .updatewhereclause = true}}}},
  };

  const std::vector<fs::path> paths = CorpusExports(root);
  // With no paths the loop would check nothing, so an empty corpus folder stops the test here.
  ASSERT_FALSE(paths.empty()) << root.string();

  // These objects are shared by all the files on purpose: each read must replace what the previous
  // file left. `names`, `expected` and `details` hold views into the text in `source`, so they are
  // good only until the next file is read into its buffer.
  DiskFileServices disk;
  SourceText source;
  std::vector<std::string_view> names;
  std::vector<std::string_view> expected;
  DataWindowDetails details;
  DataWindowText text;
  size_t known_seen = 0;
  size_t with_hex = 0;
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    ASSERT_TRUE(disk.ReadWholeFile(path, source.buffer, UINT64_MAX).ok());
    // Must come after the read and before any use of source.body, which it sets from the buffer.
    DecodeSourceText(source);
    // A file without a readable table block is no failure of the test; ReadTableBlock must then
    // fail as well.
    const bool found = FindTableColumns(source.body, expected) == TableBlockStatus::Read;
    ASSERT_EQ(ReadTableBlock(source.body, names, details), found);
    // ASSERT and not EXPECT: once the readers disagree, the details of this file are no ground for
    // the checks below, and the test ends with the path in its trace.
    ASSERT_EQ(names, expected);
    // Ties the names to the entries they came from: a name stored in the wrong entry or out of
    // order would get past the comparison of `names` alone.
    std::vector<std::string_view> named;
    for (const ColumnDetails& column : details.columns) {
      if (!column.name.text.empty()) named.push_back(column.name.text);
    }
    ASSERT_EQ(named, expected);

    // The encoding is taken from the whole buffer, not from the body, because DecodeDetails asks
    // for that of the whole file.
    DecodeDetails(details, EncodingOf(source.buffer), text);
    // An absent value has no bytes to check and passes.
    const auto valid = [](const std::optional<std::string>& value) {
      return !value || IsValidUtf8(*value);
    };
    EXPECT_TRUE(valid(text.update_table));
    for (const ArgumentText& argument : text.arguments) {
      EXPECT_TRUE(IsValidUtf8(argument.name) && IsValidUtf8(argument.type));
    }
    for (const std::string& table : text.tables) EXPECT_TRUE(IsValidUtf8(table));
    for (const ColumnText& column : text.columns) {
      // The table and db_column are checked apart from the dbname, since the split at the "."
      // makes separate strings of it.
      EXPECT_TRUE(valid(column.name) && valid(column.dbname) && valid(column.type) &&
                  valid(column.values) && valid(column.initial) && IsValidUtf8(column.table) &&
                  IsValidUtf8(column.db_column));
      // The decoded values must hold no opening of a run; one found here was copied through
      // instead of being turned into characters.
      if (column.values && column.values->find("$$HEX") != std::string::npos) {
        ADD_FAILURE() << "a run left in " << *column.values;
      }
    }
    // Counts in the raw values, before decoding, where the runs are still as written. The
    // comparison is a bool and adds 0 or 1, so a value with several runs counts once.
    for (const ColumnDetails& column : details.columns) {
      with_hex += column.values.text.find("$$HEX") != std::string_view::npos;
    }

    for (const Known& file : known) {
      // Both names must match, so a file of the same name in another folder is not taken for the
      // known one.
      if (path.filename() == file.file && path.parent_path().filename() == file.folder) {
        ++known_seen;
        // A copy, so that clearing the SQL and the references leaves `text` as DecodeDetails made
        // it, to be reused for the next file.
        DataWindowText without_references = text;
        without_references.sql.clear();
        without_references.references.clear();
        EXPECT_EQ(without_references, file.details);
      }
    }
  }
  // A known file that is missing from the corpus or has another name would otherwise go unchecked
  // without notice.
  EXPECT_EQ(known_seen, known.size());
  // Shows that the search for leftover runs had something to find: with no such value in the
  // corpus it would pass without testing the decoding.
  EXPECT_GT(with_hex, 0u) << "the corpus has values with $$HEX$$ runs";
}

}  // namespace
}  // namespace colvane
