/*
 * Feeds small export texts, and real ones where the shared data is present, through decoding and
 * then ScanUses, and compares what comes back as rows of plain text. Uses does the decoding, the
 * scan and the flattening into strings, so a case is just a body and the rows it should give. The
 * file name handed in is part of the input, because its extension decides whether the script or
 * the DataWindow source rules hold. The short cases pin single rules, while the tests on shared
 * libraries check totals and order over whole files and skip themselves when the data is absent.
 */
#include "analysis/datawindow_uses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "testing/shared_data.h"
#include "testing/utf16_bytes.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

// Each use as "how control datawindow", for one comparison per case.
std::vector<std::string> Uses(const std::string& file_name, std::string contents,
                              std::string* object = nullptr) {
  // Declared ahead of the result because the uses hold views into this text, so it has to live
  // until the rows are built.
  SourceText text;
  text.buffer = std::move(contents);
  // Decoding comes before the scan, since ScanUses expects a decoded export and the contents may
  // be UTF-16 or start with a byte order mark.
  DecodeSourceText(text);
  ObjectUses uses;
  ScanUses(file_name, text, uses);
  // Copied into a string of its own: the object's name is a view into the header or the file name,
  // and the header's text ends with this function.
  if (object != nullptr) *object = std::string(uses.object);
  std::vector<std::string> rows;
  for (const DataWindowUse& use : uses.uses) {
    // Both separators are written even when a part is empty, so a use with no control reads
    // "control  d_x" with two spaces, and a Dynamic one ends in a space, as in "dynamic dw_1 ".
    rows.push_back(std::string(UseKindName(use.how)) + ' ' + use.control + ' ' +
                   std::string(use.datawindow));
  }
  return rows;
}

struct Case {
  const char* body;
  std::vector<std::string> uses;
};

void ExpectCases(const std::string& file_name, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The header line ends in a line break, so the body begins at a line's start, where a
    // statement may start. A mismatch doesn't stop the loop, and the message prints the body
    // because the line number is the same for every case.
    EXPECT_EQ(Uses(file_name, "$PBExportHeader$" + file_name + "\r\n" + c.body), c.uses)
        << file_name << ": " << c.body;
  }
}

TEST(ScanUses, Scripts) {
  ExpectCases(
      "w_main.srw",
      {
          // Control definitions, and an object that names its own DataObject.
          {"type dw_1 from datawindow within w_main\r\ninteger x = 5\r\n"
           "string dataobject = \"d_x\"\r\nend type\r\n",
           {"control dw_1 d_x"}},
          {"global type n_ds from datastore\r\nstring DataObject=\"d_x\"\r\nend type\r\n",
           {"control  d_x"}},
          {"type dw_1 from u_dw within tabpage_1\r\nstring dataobject = 'd_x'\r\nend type\r\n"
           "type dw_2 from u_dw within tabpage_1\r\nstring dataobject = \"\"\r\nend type\r\n",
           {"control dw_1 d_x"}},
          // Outside a type block the same line declares a variable.
          {"type variables\r\nstring dataobject = \"d_x\"\r\nend variables\r\n", {}},
          {"type dw_1 from datawindow within w\r\nend type\r\nstring dataobject = \"d_x\"\r\n", {}},
          // Literals assigned at a statement's start.
          {"dw_1.DataObject = \"d_x\"", {"script dw_1 d_x"}},
          {"\tids.dataobject='d_x'\r\n", {"script ids d_x"}},
          {"DataObject = \"d_x\"", {"script  d_x"}},
          {"idw_day[ i ].DataObject = \"d_x\"\t", {"script idw_day[i] d_x"}},
          {"ids_list[ li_row + 1 ] . dataobject = \"d_x\"", {"script ids_list[li_row+1] d_x"}},
          {"tab_1.tabpage_1.dw_list.dataobject = \"d_x\"", {"script tab_1.tabpage_1.dw_list d_x"}},
          {"event open;call super::open;dw_1.dataobject = \"d_x\"\r\nend event",
           {"script dw_1 d_x"}},
          {"if li_mode = 1 then dw_1.dataobject = \"d_x\" else dw_1.dataobject = \"d_y\"",
           {"script dw_1 d_x", "script dw_1 d_y"}},
          {"if a then\r\n  dw_1.dataobject = \"d_x\"\r\nelse\r\n  dw_1.dataobject = \"d_y\"\r\n"
           "end if",
           {"script dw_1 d_x", "script dw_1 d_y"}},
          {"dw_1.dataobject = &\r\n   \"d_x\"", {"script dw_1 d_x"}},
          {"dw_1.dataobject = \"d~\"x\"", {"script dw_1 d~\"x"}},
          // Comparisons and other expressions are no assignment.
          {"if dw_1.dataobject = \"d_x\" then\r\nelseif dw_1.dataobject = \"d_y\" then", {}},
          {"lb_same = (dw_1.dataobject = \"d_x\")", {}},
          {"choose case dw_1.dataobject\r\ncase \"d_x\"\r\nend choose", {}},
          {"ls_name = dw_1.dataobject", {}},
          {"ls_x = \"a\" + &\r\n dw_1.dataobject = \"d_x\"", {}},
          {"dw_1.dataobject = \"\"", {}},
          {"dw_1.dataobject =", {}},
          // Anything else assigned is dynamic.
          {"ids_info.dataobject = adw_scan.dataobject", {"dynamic ids_info "}},
          {"dw_1.dataobject = \"d_\" + ls_suffix", {"dynamic dw_1 "}},
          {"dw_1.dataobject = of_name()", {"dynamic dw_1 "}},
          // Comments, other literals and export directives never count.
          {"// dw_1.dataobject = \"d_x\"\r\n", {}},
          {"ls = 'a' // dw_1.dataobject = \"d_x\"", {}},
          {"/* dw_1.dataobject = \"d_x\" /* nested */\r\ndw_1.dataobject = \"d_y\" */"
           " dw_1.dataobject = \"d_z\"",
           {"script dw_1 d_z"}},
          {"/* /* never closed */ */\r\n*/ dw_1.dataobject = \"d_x\"", {}},
          {"ls = \"dw_1.dataobject = 'd_x'\"\r\nls = 'x.dataobject = \"d_y\"'", {}},
          {"ls = \"/* not a comment\"\r\ndw_1.dataobject = \"d_x\" // */", {"script dw_1 d_x"}},
          {"$PBExportComments$dw_1.dataobject = \"d_x\"\r\n", {}},
          // A literal that is never closed ends at its line's end in a script.
          {"ls = \"open\r\ndw_1.dataobject = \"d_x\"", {"script dw_1 d_x"}},
          {"ls = \"open~\r\ndw_1.dataobject = \"d_x\"", {"script dw_1 d_x"}},
          // The DataWindow source rules do not hold here.
          {"report(band=detail dataobject=\"d_x\" name=dw_1)\r\ndddw.name=d_y", {}},
      });
}

TEST(ScanUses, DataWindowSources) {
  // The .srd name selects the DataWindow source rules. In "column(dddw.name="d_x" dbname="t.c"
  // name=c)" the child stands before the entry's name, yet the use must carry control c, and
  // dbname must not be taken for name.
  ExpectCases(
      "d_orders.srd",
      {
          {"release 12;\r\ncolumn(band=detail id=1 name=cust_id visible=\"1\" "
           "dddw.name=d_dddw_cust dddw.displaycolumn=id )\r\n",
           {"dddw cust_id d_dddw_cust"}},
          {"column(dddw.name=\"d_x\" dbname=\"t.c\" name=c)", {"dddw c d_x"}},
          {"report(band=detail dataobject=\"d_cust_report\" x=\"23\" trail_footer = no  "
           "name=dw_1 visible=\"1\" )\r\nreport(band=header dataobject=\"d_info\" "
           "nest_arguments=((\"user\")) )",
           {"report dw_1 d_cust_report", "report  d_info"}},
          {"column(name=a dddw.name=d_a)\r\ncolumn(name=b)\r\ncolumn(dddw.name=d_c name=c)",
           {"dddw a d_a", "dddw c d_c"}},
          // Only an entry's own attributes count, dataobject= only in a report.
          {"text(band=header text=\"dddw.name=d_x\" name=t_1 tag=\"dataobject=~\"d_y~\"\")", {}},
          {"text(text=\"Date\r\nShipped dddw.name=d_x\" name=t_1)", {}},
          {"column(dataobject=\"d_x\" name=c)", {}},
          {"table(column=(name=a dddw.name=d_x))", {}},
          {"column(xdddw.name=d_x name=c)\r\ncolumn(name=c dddw.name=\"\")", {}},
          {"// column(dddw.name=d_x name=c)\r\n/* column(dddw.name=d_y name=c) */", {}},
          // An entry that is never closed still gives its uses.
          {"column(name=c dddw.name=d_x", {"dddw c d_x"}},
          // The script rules do not hold here.
          {"dataobject = \"d_x\"\r\ndw_1.dataobject = \"d_y\"", {}},
      });
}

TEST(ScanUses, ObjectName) {
  std::string object;
  // The header and the file name differ on purpose: w_orders can only come from the header, which
  // wins over w_main.
  Uses("w_main.srw", "$PBExportHeader$w_orders.srw\r\n", &object);
  EXPECT_EQ(object, "w_orders");
  // A UTF-8 byte order mark stands before the header and must not keep it from being recognised.
  Uses("w_main.srw", "\xEF\xBB\xBF$PBExportHeader$u_list.sru\r\n", &object);
  EXPECT_EQ(object, "u_list");
  // With no header line the name falls back to the file name less its extension.
  Uses("m_main.srm", "forward\r\n", &object);
  EXPECT_EQ(object, "m_main");
  // UTF-16 text is decoded first (into the system's 8-bit text, ANSI on Windows).
  EXPECT_EQ(
      Uses("w.srw", Utf16Bytes(u"$PBExportHeader$w.srw\r\ndw.dataobject=\"d_x\"", false), &object),
      std::vector<std::string>{"script dw d_x"});
  EXPECT_EQ(object, "w");
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the bytes as stored, which decoding needs: text mode on Windows would turn
  // CR LF into LF and garble UTF-16. A file that can't be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The IDE's exports of the shared libraries: every literal DataObject they set
// or assign (64 lines name one; two of them compare, three are commented out),
// the ANSI set's nested reports and its one dynamic assignment.
TEST(ScanUses, SharedLibraryExports) {
  const fs::path root = SharedData("libraries");
  // Skipping returns from the test here, before the directory iterator, which throws on a missing
  // folder.
  if (!fs::is_directory(root)) GTEST_SKIP() << NoSharedData(root);
  auto count_uses = [](const fs::path& folder) {
    std::map<std::string, int> counts;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // Takes every extension that begins with ".sr" in lower case, so scripts and DataWindow
      // sources are counted together.
      if (!entry.is_regular_file() || !entry.path().extension().string().starts_with(".sr")) {
        continue;
      }
      SourceText text;
      text.buffer = ReadFile(entry.path());
      DecodeSourceText(text);
      ObjectUses uses;
      ScanUses(name, text, uses);
      // A kind enters the map on its first use, so one that never occurs has no key at all rather
      // than a zero.
      for (const DataWindowUse& use : uses.uses) ++counts[std::string(UseKindName(use.how))];
    }
    return counts;
  };
  const std::map<std::string, int> unicode = count_uses(root / "unicode" / "ws_objects");
  // 48 controls and 11 scripts make 59, which is the 64 lines less the two comparisons and the
  // three commented out. A missing kind makes at() throw, which fails the test.
  EXPECT_EQ(unicode.at("control"), 48);
  EXPECT_EQ(unicode.at("script"), 11);
  EXPECT_FALSE(unicode.contains("dynamic"));
  const std::map<std::string, int> ansi = count_uses(root / "ansi" / "exports");
  EXPECT_EQ(ansi.at("dynamic"), 1);
  // Report uses come only from .srd files, so this count also shows that the extension switches
  // the rules.
  EXPECT_EQ(ansi.at("report"), 3);
}

TEST(ScanUses, SharedWindowRowsInOrder) {
  const fs::path file =
      SharedData("libraries") / "unicode/ws_objects/meet_priv.pbl.src/w_meetings.srw";
  if (!fs::is_regular_file(file)) GTEST_SKIP() << NoSharedData(file);
  // Rows stand in source order, with scripts both before and after the control definitions.
  // Repeats are kept: dw_month_data gets d_meetings_day_2_fac twice, so merging equal uses would
  // break this.
  const std::vector<std::string> expected = {
      "script dw_month_data d_meetings_day_2_fac",
      "script idw_day[i] d_meetings_day",
      "control dw_1 d_meetings_day",
      "control dw_calendar d_meetings_calander",
      "control dw_month_data d_meetings_day_2",
      "script dw_month_data d_meetings_day_2",
      "script dw_month_data d_meetings_day_2_fac",
  };
  EXPECT_EQ(Uses("w_meetings.srw", ReadFile(file)), expected);
}

}  // namespace
}  // namespace colvane
