#include "analysis/classifier.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane {
namespace {

struct Classified {
  SourceKind kind;
  std::string name;
  std::int64_t retrieve_pos;
};

Classified Classify(std::string file_name, std::string contents) {
  SourceText source;
  source.buffer = std::move(contents);
  SplitSourceText(source);
  RunState state;
  state.CurrentFile = std::move(file_name);
  state.DataWindowName = "left from the previous file";
  state.RetrievePos = 0;  // as the driver sets it before each file
  const SourceKind kind = ClassifySource(state, source);
  return {kind, state.DataWindowName, state.RetrievePos};
}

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

TEST(ClassifySource, ShortOrEmptyFileNames) {
  EXPECT_EQ(Classify("a.s", "").name, "");
  EXPECT_EQ(Classify("", "").name, "");
  EXPECT_EQ(Classify("x.srd", "").name, "x");
}

TEST(ClassifySource, Kinds) {
  struct Case {
    std::string body;
    SourceKind kind;
  };
  const Case cases[] = {
      {"table(column=(name=a dbname=\"t.a\" ))", KindTable},
      {"TABLE(COLUMN=(NAME=A DBNAME=\"T.A\" ))", KindTable},
      {"TaBlE(column=(name=a DbName=\"t.a\" ))", KindTable},
      {"table(column=(name=a ))", KindNone},   // no dbname
      {"datawindow()\r\nheader()", KindNone},  // neither
      {"$PBExportComments$dbname first\r\ntable(column=(dbname=\"t.a\"))", KindNone},
      {"htmltable(border=0) dbname", KindTable},  // "table" inside a longer word counts
      {"retrieve=\"select\"", KindNone},
      {"", KindNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Classify("d.srd", "$PBExportHeader$d.srd\r\n" + c.body).kind, c.kind)
        << '"' << c.body << '"';
  }
}

TEST(ClassifySource, RetrievePosCountsFromTheTrimmedBody) {
  // The body begins at "t" of "table" (its leading blanks trimmed); CR LF counts as two.
  Classified c = Classify(
      "d.srd",
      "$PBExportHeader$d.srd\r\n   table(column=(name=a dbname=\"t.a\" )\r\n retrieve=\"x\")");
  EXPECT_EQ(c.kind, KindTable);
  EXPECT_EQ(c.retrieve_pos, 39);
  // Found inside a longer word too, and wherever it stands.
  EXPECT_EQ(Classify("d.srd", "h\nRetrieved").retrieve_pos, 1);
  // Absent: the caller's 0 stays.
  EXPECT_EQ(Classify("d.srd", "h\ntable(column=(name=a dbname=\"t.a\"))").retrieve_pos, 0);
  // Set even when the file has no table block.
  Classified none = Classify("d.srd", "h\nx retrieve=\"\"");
  EXPECT_EQ(none.kind, KindNone);
  EXPECT_EQ(none.retrieve_pos, 3);
}

TEST(ClassifySource, EmptyHeaderOnlyAndUnreadableFilesAreKindNone) {
  for (const std::string contents : {"", "$PBExportHeader$d_x.srd", "$PBExportHeader$d_x.srd\r\n",
                                     "$PBExportHeader$d_x.srd\r\n    "}) {
    Classified c = Classify("orders2.srd", contents);
    EXPECT_EQ(c.kind, KindNone) << '"' << contents << '"';
    EXPECT_EQ(c.retrieve_pos, 0);
  }
  EXPECT_EQ(Classify("orders2.srd", "").name, "orders2");
  EXPECT_EQ(Classify("orders2.srd", "$PBExportHeader$d_x.srd").name, "d_x");

  // A file that could not be read leaves the source empty: the fall-back name, KindNone.
  SourceText unread;
  SplitSourceText(unread);
  RunState state;
  state.CurrentFile = "locked.srd";
  EXPECT_EQ(ClassifySource(state, unread), KindNone);
  EXPECT_EQ(state.DataWindowName, "locked");
}

}  // namespace
}  // namespace colvane
