// A DataWindow's references from its whole export: the order of the rows,
// the repeats left out, the d_drugcat export of the corpus, and each part of
// the details read alone as it is read with every other.
#include "analysis/datawindow_references.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/source_analysis.h"
#include "analysis/source_text.h"
#include "platform/disk_file_services.h"
#include "testing/reference_rows.h"
#include "testing/shared_data.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

// Drives the whole analysis, from export text to finished details, rather than calling the
// reference builder directly. Small exports written in the tests pin the exact rows, SQL and
// tables, while corpus exports check a real retrieve and that reading fewer parts changes nothing
// in those read. The corpus tests skip themselves when the shared data is absent.
DataWindowText Analysed(std::string export_text) {
  SourceText source;
  source.buffer = std::move(export_text);
  DecodeSourceText(source);
  SourceAnalysis analysis;
  AnalyseSource("d_x.srd", source, analysis, kEveryDetail);
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_EQ(analysis.outcome, SourceOutcome::Listed);
  return analysis.details_text;
}

// Put before each test's block, so that a case writes only the part it is about.
constexpr std::string_view kHeader = "$PBExportHeader$d_x.srd\r\nrelease 19;\r\n";

// One export that brings every stage together: update and key columns, a quoted three-part dbname,
// an entry without a dbname, SQL with aliases, and computed fields that repeat names.
TEST(DataWindowReferences, RowsInTheOrderOfTheExportWithoutRepeats) {
  const DataWindowText text = Analysed(
      std::string(kHeader) +
      "table(column=(type=long update=yes key=yes name=id dbname=\"customer.id\" )\r\n"
      " column=(type=char(20) update=yes name=lname dbname=\"customer.lname\" )\r\n"
      " column=(type=char(20) name=city dbname=\"~\"dbo~\".~\"address~\".~\"city~\"\" )\r\n"
      " column=(type=long name=total dbname=\"total\" )\r\n"
      " column=(type=long name=nodb )\r\n"
      " retrieve=\"SELECT c.id, c.lname, a.city, count(*) total FROM customer c, dbo.address a "
      "WHERE a.cust = c.id AND C.ID > 0 GROUP BY c.id, c.lname, a.city\" update=\"customer\" )\r\n"
      "compute(band=detail expression=\"lname + ' ' + City + ~\"id~\"\" name=full )\r\n"
      "group(level=1 compute(expression=\"id\" name=inner ))\r\n"
      "compute(band=footer name=sum_total expression=\"sum(total for all) + Lname\" )\r\n");
  // A dbname without a table shows as a leading dot, as in ".total". `c.id` and `C.ID` in the
  // WHERE give one where row, and the second use of lname in the computed fields is dropped, yet
  // customer.id stays once for each role. The "id" inside the string of the first compute gives no
  // computed row.
  EXPECT_EQ(ReferenceRows(text.references),
            "customer.id column, customer.id update, customer.id key, customer.lname column, "
            "customer.lname update, dbo.address.city column, .total column, "
            "customer.id select, customer.lname select, dbo.address.city select, "
            "customer table, dbo.address table, dbo.address.cust where, customer.id where, "
            "customer.id group, customer.lname group, dbo.address.city group, "
            "customer.lname computed, dbo.address.city computed, .total computed");
  // Fatal, since the next lines index into the list.
  ASSERT_EQ(text.computes.size(), 2u) << "a compute inside another group is no computed field";
  EXPECT_EQ(text.computes[0].name, "full");
  EXPECT_EQ(text.computes[0].expression, "lname + ' ' + City + \"id\"");
  EXPECT_EQ(text.sql.substr(0, 12), "SELECT c.id,");
  EXPECT_EQ(text.tables, (std::vector<std::string>{"customer", "\"dbo\".\"address\""}))
      << "a table of the SQL already listed in another spelling is not listed again";
}

// One small block for each kind of data source, with both the rows and the SQL text compared in
// full. The PBSELECT case lists its table row before its select row, while SQL text gives the
// select row first. The SQL that is cut short keeps its text unchanged and still gives the rows
// that can be read from it.
TEST(DataWindowReferences, SourcesOfEachKind) {
  struct Case {
    const char* what;
    std::string block;
    const char* rows;
    const char* sql;
  };
  const std::vector<Case> cases = {
      {"a procedure: only the column entries' rows; no update table, no update rows",
       "table(column=(type=long update=yes key=yes name=id dbname=\"id\" )\r\n"
       " procedure=\"1 execute dbo.sp_list;1 @a = :a\" )\r\n",
       ".id column", "1 execute dbo.sp_list;1 @a = :a"},
      {"a PBSELECT, rendered; the table written twice counts once",
       "table(column=(type=long name=id dbname=\"t.id\" )\r\n"
       " retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"t~\" ) TABLE(NAME=~\"T~\" ) "
       "COLUMN(NAME=~\"t.id~\")) \" )\r\n",
       "t.id column, t table, t.id select", "SELECT t.id FROM t"},
      {"no data source", "table(column=(type=long name=id dbname=\"t.id\" ))\r\n", "t.id column",
       ""},
      {"SQL that is cut short",
       "table(column=(type=long name=id dbname=\"id\" )\r\n retrieve=\"select a from t where (\" "
       ")\r\n",
       ".id column, t.a select, t table", "select a from t where ("},
  };
  for (const Case& c : cases) {
    const DataWindowText text = Analysed(std::string(kHeader) + c.block);
    EXPECT_EQ(ReferenceRows(text.references), c.rows) << c.what;
    EXPECT_EQ(text.sql, c.sql) << c.what;
  }
}

// Looks only for a few rows of a real export, so further rows in the result don't fail it.
TEST(DataWindowReferences, TheDrugCategoriesOfTheCorpus) {
  const fs::path path = SharedData("corpus") / "appeongit-stars" / "d_drugcat.srd";
  std::error_code error;
  // With an error code, the check returns false for a missing path instead of throwing, so the
  // test is skipped, not failed.
  if (!fs::is_regular_file(path, error)) {
    GTEST_SKIP() << NoSharedData(path);
  }
  SourceText source;
  ASSERT_TRUE(DiskFileServices().ReadWholeFile(path, source.buffer, UINT64_MAX).ok());
  DecodeSourceText(source);
  SourceAnalysis analysis;
  AnalyseSource("d_drugcat.srd", source, analysis, kEveryDetail);
  const std::string rows = ReferenceRows(analysis.details_text.references);
  for (const char* expected : {"dictionary.ELEM_TBL_TYPE where", "dictionary.ELEM_NAME where",
                               "dictionary.ELEM_TYPE where", "dictionary.ELEM_DESC select"}) {
    // A plain substring search: the table, the column in this letter case and the role must stand
    // together, but their place in the list is free.
    EXPECT_NE(rows.find(expected), std::string::npos) << expected << " in " << rows;
  }
}

// A run reads only the parts its sinks ask for: each part, and each pair,
// must come out as it does when every part is read.
TEST(DataWindowReferences, EachPartReadAloneIsAsWithEveryPart) {
  const fs::path root = SharedData("corpus");
  std::error_code error;
  if (!fs::is_directory(root, error)) {
    GTEST_SKIP() << NoSharedData(root);
  }
  // The expectations below read each entry through its `sql` and `references` fields, so what a
  // run must leave empty follows from the entry itself.
  const DetailsNeeds needs[] = {
      {true, false, false}, {false, true, false}, {false, false, true},
      {true, true, false},  {true, false, true},
  };
  DiskFileServices disk;
  // These three are reused for every export, so anything left over from an earlier export or an
  // earlier set of needs would show as a difference below.
  SourceText source;
  SourceAnalysis every;
  SourceAnalysis part;
  // Keeps the test from passing on nothing: if no SQL export had tables, comparing the table lists
  // would prove little.
  size_t with_sql_tables = 0;
  for (const fs::path& path : CorpusExports(root)) {
    // Every export is analysed under the same file name, so the path in the trace is what tells
    // which one failed.
    SCOPED_TRACE(path.string());
    ASSERT_TRUE(disk.ReadWholeFile(path, source.buffer, UINT64_MAX).ok());
    DecodeSourceText(source);
    // The full reading comes first and is the yardstick for every partial one.
    AnalyseSource("d_x.srd", source, every, kEveryDetail);
    const DataWindowText& all = every.details_text;
    if (all.data_source == DataSource::Sql && !all.tables.empty()) ++with_sql_tables;
    for (const DetailsNeeds& need : needs) {
      AnalyseSource("d_x.srd", source, part, need);
      // Fatal, as comparing details makes no sense once the outcomes differ; it ends the whole
      // test, not just this export.
      ASSERT_EQ(part.outcome, every.outcome);
      ASSERT_EQ(part.column_names, every.column_names);
      // Without a listing, only the outcome and the column names are compared.
      if (every.outcome != SourceOutcome::Listed) continue;
      const DataWindowText& text = part.details_text;
      EXPECT_EQ(text.columns, all.columns);
      // Compared whatever was asked for, because the tables of SQL text are gathered even when
      // neither the SQL nor the references are wanted.
      EXPECT_EQ(text.tables, all.tables);
      EXPECT_EQ(text.arguments, all.arguments);
      EXPECT_EQ(text.sql, need.sql ? all.sql : "");
      // Also checks the other direction: references that were not asked for must be empty, not
      // merely ignored.
      EXPECT_EQ(text.references.size(), need.references ? all.references.size() : 0);
      if (need.references) {
        EXPECT_EQ(text.references, all.references);
      }
      // The computed fields go with the references, which are made from their expressions, so they
      // are expected only when those are asked for.
      EXPECT_EQ(text.computes.size(), need.references ? all.computes.size() : 0);
    }
  }
  // The tables of SQL text come from its reader, not only from the dbnames.
  EXPECT_GT(with_sql_tables, 0u);
}

}  // namespace
}  // namespace colvane
