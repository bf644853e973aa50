// The SQL a PBSELECT is written as: small queries by hand, and every
// PBSELECT of the real exports, which SQLite's parser must accept.
#include "analysis/pbselect_sql.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/source_analysis.h"
#include "analysis/source_text.h"
#include "analysis/sql_references.h"
#include "analysis/sql_tokens.h"
#include "platform/disk_file_services.h"
#include "testing/shared_data.h"

#if defined(COLVANE_HAVE_SQLITE)
#include <sqlite3.h>
#endif

namespace colvane {
namespace {

namespace fs = std::filesystem;

// Checks the SQL written for a PBSELECT in two ways. Small queries written by hand are read and
// rendered in one step, and the result must match to the letter. Exported sources go through the
// whole analysis, and SQLite then compiles the resulting text against an in-memory database, built
// from the tables and columns that the text and its references name. The SQLite checks are skipped
// when the library is not built in, and the corpus check also when its directory is absent. A
// separate test makes sure that the SQLite check can refuse a query at all.
std::string Sql(std::string_view pbselect) {
  PbSelect select;
  ReadPbSelect(pbselect, select);
  std::string sql;
  AppendPbSelectSql(select, sql);
  return sql;
}

TEST(PbSelectSql, WritesEachPartInItsPlace) {
  struct Case {
    const char* what;
    std::string pbselect;
    std::string sql;
  };
  // The compiler joins adjacent raw strings with nothing between them, so at a cut a keyword may
  // follow a closing quote directly. In the third case the repeated a is written once, and b opens
  // a second FROM item that pulls in c.
  const std::vector<Case> cases = {
      {"columns, a compute, DISTINCT, WHERE joined by LOGIC, ORDER",
       R"q(PBSELECT( VERSION(400) DISTINCT ()TABLE(NAME="employee" ) COLUMN(NAME="employee.emp_id"))q"
       R"q(COMPUTE(NAME="upper(employee.emp_lname) as lname") WHERE( EXP1 ="( employee.dept_id")q"
       R"q(OP ="=" EXP2 =":dept )" LOGIC ="or" ) WHERE( EXP1 ="employee.status" OP ="<>" EXP2 ="'T'" ) ))q"
       R"q(ORDER(NAME="employee.emp_id" ASC=yes ) ORDER(NAME="2" ASC=no ) ARG(NAME = "dept" TYPE = number) )q",
       "SELECT DISTINCT employee.emp_id, upper(employee.emp_lname) as lname FROM employee "
       "WHERE ( employee.dept_id = :dept ) or employee.status <> 'T' "
       "ORDER BY employee.emp_id ASC, 2 DESC"},
      {"an inner join, outer joins by OUTER1 and OUTER2 on either side, aliases, single quotes",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="dept" ALIAS="d" ) TABLE(NAME="emp" ) TABLE(NAME="phone" ))q"
       R"q(TABLE(NAME="room" ) TABLE(NAME='desk') COLUMN(NAME="d.id") )q"
       R"q(JOIN (LEFT="d.id" OP ="=" RIGHT="emp.dept" ) )q"
       R"q(JOIN (LEFT="emp.id" OP ="=" RIGHT="phone.emp" OUTER1 ="emp.id" ) )q"
       R"q(JOIN (LEFT="room.id" OP ="=" RIGHT="emp.room" OUTER1 ="room.id" ) )q"
       R"q(JOIN (LEFT="emp.desk" OP ="=" RIGHT="desk.id" OUTER2 ="desk.id" )))q",
       "SELECT d.id FROM dept d INNER JOIN emp ON d.id = emp.dept "
       "LEFT OUTER JOIN phone ON emp.id = phone.emp RIGHT OUTER JOIN room ON room.id = emp.room "
       "RIGHT OUTER JOIN desk ON emp.desk = desk.id"},
      {"a TABLE written twice, and a join between two tables no join links goes to WHERE",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="a" ) TABLE(NAME="a" ) TABLE(NAME="b" ) TABLE(NAME="c" ))q"
       R"q(COLUMN(NAME="a.x") JOIN (LEFT="b.y" OP ="=" RIGHT="c.y" ) WHERE( EXP1 ="a.x" OP ="=" EXP2 ="1" )))q",
       "SELECT a.x FROM a, b INNER JOIN c ON b.y = c.y WHERE a.x = 1"},
      {"IN lists without parentheses get them, before a ) that EXP1 opened",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="t" ) COLUMN(NAME="t.a") WHERE( EXP1 ="t.a" OP ="in")q"
       R"q(EXP2 =":ids" LOGIC ="and" ) WHERE( EXP1 ="( t.b" OP ="not in" EXP2 ="'A','B' )" LOGIC ="and" ))q"
       R"q(WHERE( EXP1 ="t.c" OP ="in" EXP2 ="(1, 2)" )))q",
       "SELECT t.a FROM t WHERE t.a in (:ids) and ( t.b not in ('A','B') ) and t.c in (1, 2)"},
      {"NEST as a sub-select, its own ORDER inside it; GROUP BY and HAVING",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="~"dbo~".~"t~"" ) COLUMN(NAME="~"dbo~".~"t~".~"a~""))q"
       R"q(COMPUTE(NAME="count(*)") WHERE( EXP1 ="~"dbo~".~"t~".~"a~"" OP ="in" NEST = PBSELECT()q"
       R"q(VERSION(400) TABLE(NAME="u" ) COLUMN(NAME="u.a") WHERE( EXP1 ="u.b" OP ="=" EXP2 ="'x'" )))q"
       R"q(ORDER(NAME="u.a" ASC=yes)) ) GROUP(NAME="~"dbo~".~"t~".~"a~""))q"
       R"q(HAVING ( EXP1 ="count(*)" OP =">" EXP2 ="1" )))q",
       R"q(SELECT "dbo"."t"."a", count(*) FROM "dbo"."t" WHERE "dbo"."t"."a" in )q"
       R"q((SELECT u.a FROM u WHERE u.b = 'x' ORDER BY u.a ASC) GROUP BY "dbo"."t"."a" HAVING count(*) > 1)q"},
      {"no query at all", "retrieve nothing", ""},
      {"cut short inside a WHERE: the parts read so far",
       R"q(PBSELECT( VERSION(400) TABLE(NAME="t" ) COLUMN(NAME="t.a") WHERE( EXP1 ="t.a" OP ="=)q",
       "SELECT t.a FROM t WHERE t.a = "},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, and `what` tells which
  // one failed.
  for (const Case& c : cases) EXPECT_EQ(Sql(c.pbselect), c.sql) << c.what;
}

TEST(PbSelectSql, DeepNestingNeedsNoDeepStack) {
  std::string pbselect;
  // A writer that called itself for each level would need this many calls on the thread's stack;
  // the frames of AppendPbSelectSql are in a vector on the heap.
  constexpr int kDepth = 100000;
  for (int i = 0; i < kDepth; ++i) {
    // No level is ever closed, so the text also ends in the middle of the innermost NEST, and the
    // levels read up to there must still be kept.
    pbselect +=
        R"q(PBSELECT( TABLE(NAME="t" ) COLUMN(NAME="t.a") WHERE( EXP1 ="t.a" OP ="in" NEST =)q";
  }
  const std::string sql = Sql(pbselect);
  size_t selects = 0;
  for (size_t at = sql.find("SELECT"); at != std::string::npos; at = sql.find("SELECT", at + 1)) {
    ++selects;
  }
  EXPECT_EQ(selects, static_cast<size_t>(kDepth));
}

#if defined(COLVANE_HAVE_SQLITE)

// Stands in for any function SQLite does not know. The query is only prepared and never stepped,
// so the result does not matter; the name just has to exist.
void Stub(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }

std::string Quoted(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
    if (c == '"') out += '"';
  }
  return out + '"';
}

// The source's dialect, not SQLite's: ODBC escapes ({fn f(x)} is f(x),
// {d '...'} is '...'), and LEFT( and RIGHT( as functions, which SQLite
// reads as joins.
std::string InSqliteDialect(std::string_view sql) {
  std::string out;
  for (size_t i = 0; i < sql.size(); ++i) {
    for (std::string_view keyword : {"left(", "right("}) {
      // The length test comes first and keeps sql[i + k] in range. The character before must not
      // belong to a word, so my_left( stays as it is.
      if (sql.size() - i < keyword.size() ||
          (i > 0 && (std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_'))) {
        continue;
      }
      bool same = true;
      for (size_t k = 0; k < keyword.size(); ++k) {
        same = same && std::tolower(static_cast<unsigned char>(sql[i + k])) == keyword[k];
      }
      if (same) {
        // Only the prefix is added; the name itself is copied by the rounds that follow, so
        // LEFT(a, 2) becomes f_LEFT(a, 2).
        out += "f_";  // f_left( is a function SQLite is given
        break;
      }
    }
    // Drops the brace, spaces after it and the word that follows, while the closing brace is
    // dropped below: {fn upper(x)} leaves " upper(x)".
    if (sql[i] == '{') {
      ++i;
      while (i < sql.size() && sql[i] == ' ') ++i;
      while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]))) ++i;
      // Steps back because the for loop moves on by itself; otherwise the character after the word
      // would be lost.
      --i;
    } else if (sql[i] != '}') {
      out += sql[i];
    }
  }
  return out;
}

// An empty text when SQLite's parser accepts `sql` in a database holding
// the tables the references name, with their columns; else SQLite's message.
std::string SqliteVerdict(const std::string& sql, const std::vector<TableReference>& references) {
  // SQLite ignores the case of names and would refuse T beside t as a second table or column, so
  // both share one lower-case key. `spelling` keeps the first form met for the CREATE TABLE.
  std::map<std::string, std::set<std::string>> tables;  // lower-case names
  std::map<std::string, std::string> spelling;
  std::string first_table;
  const auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  std::vector<TableReference> rows = references;
  ReadSqlReferences(sql, rows);
  // The query's bare words, wherever they stand (a date part, a type), as
  // columns of its first table: they are the source's to mean.
  std::vector<SqlToken> tokens;
  TokenizeSql(sql, tokens);
  for (size_t i = 0; i < tokens.size(); ++i) {
    // A word next to a dot belongs to a qualified name, and one before an opening parenthesis is
    // taken for a function; neither becomes a column.
    const bool dotted = (i > 0 && tokens[i - 1].kind == SqlTokenKind::Dot) ||
                        (i + 1 < tokens.size() && tokens[i + 1].kind == SqlTokenKind::Dot);
    const bool call = i + 1 < tokens.size() && tokens[i + 1].kind == SqlTokenKind::Open;
    if (tokens[i].kind == SqlTokenKind::Word && !dotted && !call) {
      rows.push_back({{}, std::string(tokens[i].text), ReferenceRole::Select});
    }
  }
  for (const TableReference& row : rows) {
    if (row.table.empty()) continue;
    if (first_table.empty() && row.role == ReferenceRole::Table) first_table = lower(row.table);
    spelling.emplace(lower(row.table), row.table);
    // A row without a column must still make its table: the bare lookup in the else branch creates
    // an entry with no columns.
    if (!row.column.empty())
      tables[lower(row.table)].insert(lower(row.column));
    else
      tables[lower(row.table)];
  }
  // Gathered before the bare names are placed. A bare name that some table already has is not
  // added to the first table too, since SQLite would call it ambiguous in a query that reads both.
  std::set<std::string> columns_of_tables;
  for (const auto& [table, columns] : tables)
    columns_of_tables.insert(columns.begin(), columns.end());
  for (const TableReference& row : rows) {
    if (row.table.empty() && !row.column.empty() && !first_table.empty() &&
        !columns_of_tables.contains(lower(row.column))) {
      tables[first_table].insert(lower(row.column));
    }
  }
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  std::string message;
  std::set<std::string> schemas;
  for (const auto& [key, columns] : tables) {
    const std::string& name = spelling[key];
    // The part before the last dot becomes an attached database, as SQLite has no other schemas:
    // dbo.t is created as "dbo"."t" in a database attached as dbo.
    const size_t dot = name.rfind('.');
    std::string create = "CREATE TABLE ";
    if (dot != std::string::npos) {
      const std::string schema = name.substr(0, dot);
      // Several tables can share a schema, and a second ATTACH under the same name would fail, so
      // only the first insertion attaches. A failed ATTACH shows up in the CREATE TABLE that needs
      // it.
      if (schemas.insert(lower(schema)).second) {
        const std::string attach = "ATTACH ':memory:' AS " + Quoted(schema);
        sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
      }
      create += Quoted(schema) + "." + Quoted(name.substr(dot + 1));
    } else {
      create += Quoted(name);
    }
    create += "(";
    bool first = true;
    for (const std::string& column : columns) {
      create += (first ? "" : ", ") + Quoted(column);
      first = false;
    }
    // SQLite refuses a table without columns.
    if (first) create += "unused_column";
    create += ")";
    char* error = nullptr;
    if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      // Copied before the text is freed. A message that is not empty also keeps the loop below
      // from running, so a broken schema is not mistaken for a broken query.
      message = std::string("schema: ") + error + " in " + create;
      sqlite3_free(error);
    }
  }
  const std::string explain = "EXPLAIN " + InSqliteDialect(sql);
  // SQLite names one unknown function per failure, so each round registers a stub for it and
  // prepares again. Any other error ends the loop as the verdict.
  for (int attempt = 0; attempt < 50 && message.empty(); ++attempt) {
    sqlite3_stmt* statement = nullptr;
    // Preparing already checks the syntax and resolves tables and columns. Nothing is executed, so
    // parameters such as :ids need no value.
    if (sqlite3_prepare_v2(db, explain.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_finalize(statement);
      break;
    }
    // Taken as a copy, because SQLite owns the message and a later call on the connection may
    // overwrite it.
    const std::string error = sqlite3_errmsg(db);
    constexpr std::string_view kNoFunction = "no such function: ";
    if (error.starts_with(kNoFunction)) {
      const std::string function = error.substr(kNoFunction.size());
      // An argument count of -1 lets one stub serve calls with any number of arguments.
      sqlite3_create_function(db, function.c_str(), -1, SQLITE_UTF8, nullptr, Stub, nullptr,
                              nullptr);
      continue;
    }
    message = error;
  }
  sqlite3_close(db);
  return message;
}

#endif

TEST(PbSelectSql, TheSqliteCheckRefusesWhatIsNoSqlOfTheTables) {
#if !defined(COLVANE_HAVE_SQLITE)
  GTEST_SKIP() << "built without SQLite (libsqlite3-dev), which checks the SQL";
#else
  const std::vector<TableReference> references = {{"t", "a", ReferenceRole::Select},
                                                  {"t", "", ReferenceRole::Table}};
  EXPECT_EQ(SqliteVerdict("SELECT t.a FROM t WHERE t.a in (:ids)", references), "");
  // The same list without its parentheses must fail; this shows that the check would notice if
  // AppendInList stopped adding them.
  EXPECT_NE(SqliteVerdict("SELECT t.a FROM t WHERE t.a in :ids", references), "");
  // The query has neither a GROUP BY nor an aggregate, so SQLite rejects its HAVING.
  EXPECT_NE(SqliteVerdict("SELECT t.a FROM t HAVING t.a > 1", references), "");
  // A table u in the database would not help: the query does not read from it.
  EXPECT_NE(SqliteVerdict("SELECT u.b FROM t", references), "");
#endif
}

TEST(PbSelectSql, EveryPbSelectOfTheCorpusIsSqlThatSqliteParses) {
#if !defined(COLVANE_HAVE_SQLITE)
  GTEST_SKIP() << "built without SQLite (libsqlite3-dev), which checks the SQL";
#else
  const fs::path root = SharedData("corpus");
  std::error_code error;
  // The overload with an error code returns false instead of throwing, so a missing directory
  // leads to a skip.
  if (!fs::is_directory(root, error)) {
    GTEST_SKIP() << NoSharedData(root);
  }
  DiskFileServices disk;
  SourceText source;
  SourceAnalysis analysis;
  size_t pbselects = 0;
  for (const fs::path& path : CorpusExports(root)) {
    ASSERT_TRUE(disk.ReadWholeFile(path, source.buffer, UINT64_MAX).ok());
    DecodeSourceText(source);
    // The file name is a temporary that datawindow_name may point into, so that field must not be
    // read after this call.
    AnalyseSource(path.filename().string(), source, analysis, kEveryDetail);
    const DataWindowText& text = analysis.details_text;
    // Sources without a column list or with another kind of data source have no PBSELECT to check
    // and are not counted.
    if (analysis.outcome != SourceOutcome::Listed || text.data_source != DataSource::PbSelect) {
      continue;
    }
    ++pbselects;
    EXPECT_TRUE(text.sql.starts_with("SELECT ")) << path.string() << "\n" << text.sql;
    EXPECT_EQ(SqliteVerdict(text.sql, text.references), "") << path.string() << "\n" << text.sql;
  }
  // Without this, a corpus in which no PBSELECT is recognised would pass with nothing checked.
  EXPECT_GT(pbselects, 0u);
#endif
}

}  // namespace
}  // namespace colvane
