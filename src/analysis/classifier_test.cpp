/*
 * Runs the classifier on texts held in memory, with no file read. Classify takes a file name and
 * the whole contents through the steps in the order they need: SplitSourceText first sets the
 * header and body, then ClassifySource and DataWindowName read them. The cases are tables of input
 * and expected output, checked with EXPECT, so one wrong case does not hide those after it. Names
 * are tested with one fixed body and varying headers, kinds with one fixed header and varying
 * bodies.
 */
#include "analysis/classifier.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane {
namespace {

// Owns its name, so it can outlive the source text it was made from.
struct Classified {
  SourceKind kind;
  std::string name;
};

Classified Classify(const std::string& file_name, std::string contents) {
  SourceText source;
  source.buffer = std::move(contents);
  SplitSourceText(source);
  // DataWindowName may return a view into `source`, which ends with this call, so the name is
  // copied here.
  return {ClassifySource(source), std::string(DataWindowName(file_name, source.header))};
}

// Starts with a line break, so that a header put in front of it ends there. The "." in "t.a" must
// not end a name: "$PBExportHeader$d_orders" has none of its own and falls back to the file name.
constexpr std::string_view kTableBody = "\r\ntable(column=(name=a dbname=\"t.a\" ))\r\n";

TEST(ClassifySource, DataWindowNameFromTheHeaderLine) {
  struct Case {
    std::string header;
    std::string name;
  };
  const Case cases[] = {
      {"$PBExportHeader$d_orders.srd", "d_orders"},
      {"HA$PBExportHeader$d_orders.srd", "d_orders"},
      {"   $PBExportHeader$d_orders.srd", "d_orders"},
      {"\xEF\xBB\xBF$PBExportHeader$d_orders.srd", "d_orders"},  // UTF-8 byte-order mark
      {"$PBExportHeader$a.b.srd", "a"},                          // ends at the first "."
      {"$PBExportHeader$d_$x.srd", "d_$x"},                      // "$" is sought twice only
      {"$PBExportHeader$.srd", ""},                              // nothing before the "."
      {"$x$d_orders.srd  trailing", "d_orders"},
      // Every other header keeps the file name less its last four characters.
      {"", "orders2"},
      {"release 10;", "orders2"},
      {"$PBExportHeader d_orders.srd", "orders2"},
      {"$PBExportHeader$d_orders", "orders2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Classify("orders2.srd", c.header + std::string(kTableBody)).name, c.name)
        << '"' << c.header << '"';
  }
}

// "a.s" has fewer than the four characters to drop and "sub/.srd" has exactly four after its "/";
// both give an empty name.
TEST(ClassifySource, ShortOrEmptyFileNames) {
  EXPECT_EQ(Classify("a.s", "").name, "");
  EXPECT_EQ(Classify("", "").name, "");
  EXPECT_EQ(Classify("x.srd", "").name, "x");
  EXPECT_EQ(Classify("pfc libs/pfcapsrv.pbl/d_dirattrib.srd", "release 8;").name, "d_dirattrib");
  EXPECT_EQ(Classify("sub/.srd", "").name, "");
}

TEST(ClassifySource, Kinds) {
  struct Case {
    std::string body;
    SourceKind kind;
  };
  // In "$PBExportComments$table\r\ndbname=x table(" the first line is passed over, which leaves
  // "dbname" ahead of "table", hence KindNone.
  const Case cases[] = {
      {"table(column=(name=a dbname=\"t.a\" ))", KindTable},
      {"TABLE(COLUMN=(NAME=A DBNAME=\"T.A\" ))", KindTable},
      {"TaBlE(column=(name=a DbName=\"t.a\" ))", KindTable},
      {"table(column=(name=a ))", KindNone},   // no dbname
      {"datawindow()\r\nheader()", KindNone},  // neither
      // Export directive lines count for neither word, wherever they stand.
      {"$PBExportComments$dbname first\r\ntable(column=(dbname=\"t.a\"))", KindTable},
      {"$PBExportComments$Lookup by dbname of the customer table\r\n"
       "table(column=(name=a dbname=\"t.a\" ))",
       KindTable},
      {" \t$PBExportComments$dbname\ntable(dbname=x)", KindTable},
      {"release 10;\r$x dbname\rtable(dbname=x)", KindTable},
      {"$PBExportComments$table\r\ndbname=x table(", KindNone},
      {"$PBExportComments$table dbname", KindNone},
      {"table(column=(name=a))\r\n$PBExportComments$dbname", KindNone},
      {"x $table dbname", KindTable},             // a "$" inside a line is no directive
      {"htmltable(border=0) dbname", KindTable},  // "table" inside a longer word counts
      {"retrieve=\"select\"", KindNone},
      {"", KindNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Classify("d.srd", "$PBExportHeader$d.srd\r\n" + c.body).kind, c.kind)
        << '"' << c.body << '"';
  }
}

TEST(ClassifySource, EmptyAndHeaderOnlyFilesAreKindNone) {
  for (const std::string contents : {"", "$PBExportHeader$d_x.srd", "$PBExportHeader$d_x.srd\r\n",
                                     "$PBExportHeader$d_x.srd\r\n    "}) {
    EXPECT_EQ(Classify("orders2.srd", contents).kind, KindNone) << '"' << contents << '"';
  }
  // The name does not depend on the kind: a header with no line break after it still gives its
  // name.
  EXPECT_EQ(Classify("orders2.srd", "").name, "orders2");
  EXPECT_EQ(Classify("orders2.srd", "$PBExportHeader$d_x.srd").name, "d_x");
}

}  // namespace
}  // namespace colvane
