// The texts of ex_cols.csv and ex_cols.json and what --find looks for, checked byte
// for byte, and read back by Python's csv and json modules over the corpus.
#include "reports/details_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/source_text.h"
#include "platform/disk_file_services.h"
#include "testing/shared_data.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The read-back test picks CSV fields by their position in this list, counted from 0: name is 3,
// dbname 4, type 7, values 12, initial 13 and sql 17. A column added or moved here shifts those
// indexes too.
const std::string kHeader =
    "file,datawindow,column_number,name,dbname,table,db_column,type,key,identity,update,"
    "updatewhereclause,values,initial,update_table,updatewhere,data_source,sql,tables,"
    "arguments\r\n";

// A PBSELECT DataWindow with values that need quoting, and an entry with nothing but a type.
DataWindowText Employee() {
  // Fields left out keep their defaults, which is what the third column is for: with no name or
  // dbname set, the JSON must say null and the CSV must leave the field empty. The values text
  // holds a tab, a comma, double quotes and a CR LF, so one field tries both CSV quoting and JSON
  // escapes.
  return {.data_source = DataSource::PbSelect,
          .update_table = "dbo.employee",
          .updatewhere = 1,
          .updatekeyinplace = true,
          .arguments = {{"as_dept", "string"}, {"an_ids", "numberlist"}},
          .tables = {"dbo.employee", "dept"},
          .columns = {{.name = "emp_id",
                       .dbname = "dbo.employee.emp_id",
                       .table = "dbo.employee",
                       .db_column = "emp_id",
                       .type = "long",
                       .key = true,
                       .identity = true,
                       .update = true,
                       .updatewhereclause = true},
                      {.name = "status",
                       .dbname = "dbo.employee.status",
                       .table = "dbo.employee",
                       .db_column = "status",
                       .type = "char(1)",
                       .values = "Active\tA/On \"Leave\", paid\tL/\r\nx",
                       .initial = "A",
                       .updatewhereclause = true},
                      {.type = "decimal(2)"}},
          .computes = {{"c_pay", "salary * 12"}},
          .sql = "SELECT e.emp_id, e.status\r\nFROM dbo.employee e",
          .references = {{"dbo.employee", "emp_id", ReferenceRole::Column},
                         {"dbo.employee", "", ReferenceRole::Table}}};
}

// The counterpart of Employee: a dbname with no table in front, no SQL and no update table. The
// lone CR in the initial value must be enough to get a CSV field quoted, even without an LF.
DataWindowText Procedure() {
  return {
      .data_source = DataSource::Procedure,
      .arguments = {{"customer_id", "number"}},
      .columns = {
          {.name = "id", .dbname = "id", .db_column = "id", .type = "number", .initial = "a\rb"}}};
}

TEST(DetailsCsv, RowsByteForByte) {
  std::string csv;
  AppendDetailsCsvHeader(csv);
  AppendDetailsCsvRows({"d_emp.srd", "d_emp"}, Employee(), csv);
  AppendDetailsCsvRows({"d,quoted \"name\".srd", "d_proc"}, Procedure(), csv);
  AppendDetailsCsvRows({"d_none.srd", "d_none"}, DataWindowText{}, csv);
  // What belongs to the DataWindow rather than to a column is repeated on each of its rows. The
  // text starts with the comma that ends the initial field, and lists are joined with semicolons
  // inside one field.
  const std::string tail =
      ",dbo.employee,1,pbselect,\"SELECT e.emp_id, e.status\r\nFROM dbo.employee e\","
      "dbo.employee;dept,as_dept string;an_ids numberlist\r\n";
  // The DataWindow without columns adds no row at all, so the expected text ends with the row of
  // d_proc. Quotes inside a quoted field are doubled, while a missing value is left bare between
  // its commas.
  EXPECT_EQ(csv,
            kHeader +
                "d_emp.srd,d_emp,1,emp_id,dbo.employee.emp_id,dbo.employee,emp_id,long,"
                "yes,yes,yes,yes,," +
                tail +
                "d_emp.srd,d_emp,2,status,dbo.employee.status,dbo.employee,status,char(1),"
                "no,no,no,yes,\"Active\tA/On \"\"Leave\"\", paid\tL/\r\nx\",A" +
                tail + "d_emp.srd,d_emp,3,,,,,decimal(2),no,no,no,no,," + tail +
                "\"d,quoted \"\"name\"\".srd\",d_proc,1,id,id,,id,number,no,no,no,no,,\"a\rb\",,,"
                "procedure,,,customer_id number\r\n");
}

TEST(DetailsCsv, NamesInTheCodePageBecomeUtf8) {
  std::string csv;
  // The file name holds a single byte E9, which is no UTF-8 by itself and must be converted to C3
  // A9. The DataWindow name is UTF-8 already and must come through unchanged, not encoded a second
  // time.
  AppendDetailsCsvRows({"caf\xE9.srd", "d_caf\xC3\xA9"}, Procedure(), csv);
  EXPECT_EQ(csv.substr(0, csv.find(",1,")), "caf\xC3\xA9.srd,d_caf\xC3\xA9");
}

TEST(DetailsJson, PiecesMakeOneStrictDocument) {
  using namespace std::chrono;
  // The 789 ms must be cut off, not rounded up: 12:34:56.789 is written as 12:34:56Z, and 61
  // seconds later as 12:35:57Z.
  const WallTime start = sys_days{2024y / 5 / 1} + 12h + 34min + 56s + 789ms;
  const WallTime end = start + 61s;
  std::string text;
  AppendDetailsJsonBegin("/data/caf\xE9", start, text);
  // The flag marks the first DataWindow, which takes no comma before it. The later calls pass
  // false, and the document parses only if the commas between the objects are right.
  AppendDetailsJsonDataWindow({"d_emp.srd", "d_emp"}, Employee(), true, text);
  AppendDetailsJsonDataWindow({"d_proc.srd", "d_proc"}, Procedure(), false, text);
  AppendDetailsJsonDataWindow({"d_none.srd", "d_none"}, DataWindowText{}, false, text);
  AppendDetailsJsonEnd({"bad.srd", "w\xE9ird.srd"}, end, text);
  // Looked for in the raw text because nlohmann's parser skips a leading byte-order mark, so the
  // parse below would not notice one.
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");

  const Json json = Json::parse(text);  // throws on anything that is not strict JSON
  EXPECT_EQ(json["folder"], "/data/caf\xC3\xA9");
  EXPECT_EQ(json["start"], "2024-05-01T12:34:56Z");
  EXPECT_EQ(json["end"], "2024-05-01T12:35:57Z");
  EXPECT_EQ(json["failed"], Json({"bad.srd", "w\xC3\xA9ird.srd"}));
  ASSERT_EQ(json["datawindows"].size(), 3u);

  const Json& employee = json["datawindows"][0];
  // Whole objects are compared, so an extra or a missing key fails as well as a wrong value; the
  // order of keys does not count. The raw string needs its own delimiter because types such as
  // "char(1)" contain the two characters that would end a plain one.
  EXPECT_EQ(employee, Json::parse(R"json({
    "file": "d_emp.srd", "datawindow": "d_emp", "data_source": "pbselect",
    "sql": "SELECT e.emp_id, e.status\r\nFROM dbo.employee e",
    "update_table": "dbo.employee", "updatewhere": 1, "updatekeyinplace": true,
    "arguments": [{"name": "as_dept", "type": "string"}, {"name": "an_ids", "type": "numberlist"}],
    "tables": ["dbo.employee", "dept"],
    "references": [{"table": "dbo.employee", "column": "emp_id", "role": "column"},
                   {"table": "dbo.employee", "column": "", "role": "table"}],
    "columns": [
      {"number": 1, "name": "emp_id", "dbname": "dbo.employee.emp_id", "table": "dbo.employee",
       "db_column": "emp_id", "type": "long", "key": true, "identity": true, "update": true,
       "updatewhereclause": true, "values": null, "initial": null},
      {"number": 2, "name": "status", "dbname": "dbo.employee.status", "table": "dbo.employee",
       "db_column": "status", "type": "char(1)", "key": false, "identity": false, "update": false,
       "updatewhereclause": true, "values": "Active\tA/On \"Leave\", paid\tL/\r\nx",
       "initial": "A"},
      {"number": 3, "name": null, "dbname": null, "table": null, "db_column": null,
       "type": "decimal(2)", "key": false, "identity": false, "update": false,
       "updatewhereclause": false, "values": null, "initial": null}],
    "computes": [{"name": "c_pay", "expression": "salary * 12"}]})json"));
  // An empty string here, not null: the column has a dbname, it just names no table. Null is kept
  // for a column with no dbname, as in the third entry of Employee.
  EXPECT_EQ(json["datawindows"][1]["columns"][0]["table"], "") << "a dbname without a table";
  EXPECT_EQ(json["datawindows"][2], Json::parse(R"({
    "file": "d_none.srd", "datawindow": "d_none", "data_source": "none", "sql": "",
    "update_table": null, "updatewhere": null, "updatekeyinplace": false, "arguments": [],
    "tables": [], "references": [], "columns": [], "computes": []})"));
}

// Every text a value can hold comes out as strict JSON that reads back as
// the same text; a byte that is no UTF-8 (which the decoding should never
// let through) reads back as U+FFFD.
TEST(DetailsJson, ValuesOfAnyBytesStayStrictJson) {
  // Starts at the NUL character, so that the control characters, the quote and the backslash are
  // all among the values to be escaped.
  std::string every_ascii;
  for (int c = 0; c < 0x80; ++c) every_ascii += static_cast<char>(c);
  // Each byte that is part of no valid sequence is replaced by itself, so the number of U+FFFD
  // equals the number of bad bytes: E2 82 before an x gives two, an encoded surrogate three. The
  // literals with FF are split in two because a b right after \xFF would be read as another hex
  // digit.
  const struct {
    std::string written;
    std::string read;
  } cases[] = {
      {every_ascii, every_ascii},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x81", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x81"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                                                     // a stray byte
      {"\xE2\x82x", "\xEF\xBF\xBD\xEF\xBF\xBDx"},                                // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    DataWindowText details;
    details.columns.push_back({.values = c.written});
    std::string text;
    // Passing true leaves out the leading comma, so the object can be parsed as a document by
    // itself.
    AppendDetailsJsonDataWindow({"f.srd", "d_f"}, details, true, text);
    const Json json = Json::parse(text);
    EXPECT_EQ(json["columns"][0]["values"], c.read) << text;
  }
}

TEST(DetailsJson, AnEmptyRun) {
  std::string text;
  // The end follows the beginning directly, so the list of DataWindows must be closed properly
  // with nothing in it. A default WallTime is the epoch, which gives the 1970 times below.
  AppendDetailsJsonBegin("f", WallTime{}, text);
  AppendDetailsJsonEnd({}, WallTime{}, text);
  EXPECT_EQ(Json::parse(text), Json::parse(R"({"folder": "f", "start": "1970-01-01T00:00:00Z",
    "datawindows": [], "failed": [], "end": "1970-01-01T00:00:00Z"})"));
}

TEST(FindName, Parsing) {
  // The last dot parts table from column, so an owner stays with its table: dbo.employee.emp_id
  // gives dbo.employee and emp_id. Blanks around the name are dropped and its case is kept. A name
  // lacking a table, or a column after its dot, is refused, yet the part that was found is still
  // filled in.
  const struct {
    std::string text;
    bool ok;
    std::string table;
    std::string column;
  } cases[] = {
      {"employee", true, "employee", ""},
      {"Employee.Emp_ID", true, "Employee", "Emp_ID"},
      {"dbo.employee.emp_id", true, "dbo.employee", "emp_id"},
      {"  employee\t", true, "employee", ""},
      {"caf\xE9", true, "caf\xC3\xA9", ""},
      {"", false, "", ""},
      {" ", false, "", ""},
      {".emp_id", false, "", "emp_id"},
      {"employee.", false, "employee", ""},
  };
  for (const auto& c : cases) {
    // A fresh name for each case, so that nothing left from the case before can make a comparison
    // pass.
    FindName name;
    EXPECT_EQ(ParseFindName(c.text, name), c.ok) << c.text;
    EXPECT_EQ(name.table, c.table) << c.text;
    EXPECT_EQ(name.column, c.column) << c.text;
  }
}

// Reads ex_cols.csv with the csv module and ex_cols.json with the json module,
// both strict: the CSV must be UTF-8 after its mark and come out of csv.writer
// with CR LF and minimal quoting byte for byte, the JSON must have no mark.
// Writes what they read to the third file.
constexpr std::string_view kReadBack = R"py(
import csv, io, json, sys
csv_path, json_path, out_path = sys.argv[1:4]
data = open(csv_path, 'rb').read()
assert data.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
text = data[3:].decode('utf-8')
rows = list(csv.reader(io.StringIO(text, newline=''), strict=True))
assert all(len(row) == len(rows[0]) for row in rows), 'rows of other lengths'
again = io.StringIO(newline='')
csv.writer(again, lineterminator='\r\n').writerows(rows)
assert again.getvalue() == text, 'not as csv.writer writes it'
raw = open(json_path, 'rb').read()
assert not raw.startswith(b'\xef\xbb\xbf'), 'a byte-order mark'
document = json.loads(raw.decode('utf-8'))
with open(out_path, 'w', encoding='utf-8') as out:
    json.dump({'rows': rows, 'json': document}, out, ensure_ascii=False)
)py";

#ifdef _WIN32
// Silences both output streams of the probe for Python; the shell on Windows has another name for
// the null device.
constexpr const char* kQuiet = " >NUL 2>&1";
#else
constexpr const char* kQuiet = " >/dev/null 2>&1";
#endif

// One DataWindow as it was handed to both reports, kept so that what Python read can be compared
// with it afterwards, in the same order.
struct Listed {
  std::string file;
  std::string datawindow;
  DataWindowText details;
};

// A CSV field cannot tell a missing value from an empty one, so both are expected as empty text;
// the JSON keeps them apart through OrNull.
std::string OrEmpty(const std::optional<std::string>& value) { return value.value_or(""); }
// What the CSV holds of a value that a spreadsheet would take for a formula.
std::string SpreadsheetSafe(const std::string& value) {
  // Only the first character decides: "=1+1" becomes "'=1+1", while "a=b" stays as it is.
  return !value.empty() && std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos
             ? "'" + value
             : value;
}
Json OrNull(const std::optional<std::string>& value) { return value ? Json(*value) : Json(); }

// Every corpus file and the hand-made DataWindows, through both reports and back.
TEST(DetailsReports, PythonReadsBackWhatWasWritten) {
  // The probe imports the modules the script relies on. Without a working python3 the test is
  // skipped rather than failed.
  if (std::system((std::string("python3 -c \"import csv, json\"") + kQuiet).c_str()) != 0) {
    GTEST_SKIP() << "no python3 to read the reports with";
  }
  // These come first, so the test has quoting, a code-page name and a DataWindow without columns
  // to check even when there is no corpus.
  std::vector<Listed> listed = {{"d_emp.srd", "d_emp", Employee()},
                                {"d,quoted \"name\".srd", "d_proc", Procedure()},
                                {"caf\xE9.srd", "d_none", DataWindowText{}}};
  const fs::path root = SharedData("corpus");
  std::error_code error;
  const std::vector<fs::path> paths = CorpusExports(root);
  DiskFileServices disk;
  SourceText source;
  std::vector<std::string_view> names;
  DataWindowDetails details;
  // A name put in by hand keeps the list of failures from being empty when each corpus file can be
  // read.
  std::vector<std::string> failed = {"never read.srd"};
  for (const fs::path& path : paths) {
    ASSERT_TRUE(disk.ReadWholeFile(path, source.buffer, UINT64_MAX).ok()) << path;
    DecodeSourceText(source);
    // A file whose table block cannot be read does not fail the test: it goes into the list of
    // failures, as it would in a run, and gets no entry in listed.
    if (!ReadTableBlock(source.body, names, details)) {
      failed.push_back(path.filename().string());
      continue;
    }
    // The reference holds only until the next emplace_back, which may move the elements, so it is
    // not used beyond this round of the loop.
    Listed& file = listed.emplace_back();
    file.file = path.filename().string();
    file.datawindow = path.stem().string();
    DecodeDetails(details, EncodingOf(source.buffer), file.details);
  }

  // The mark is put in by the caller, since AppendDetailsCsvHeader writes only the header row. The
  // JSON text starts without one, and the script asserts both.
  std::string csv(kUtf8ByteOrderMark);
  std::string json;
  AppendDetailsCsvHeader(csv);
  AppendDetailsJsonBegin(root.string(), WallTime{}, json);
  for (size_t i = 0; i < listed.size(); ++i) {
    AppendDetailsCsvRows({listed[i].file, listed[i].datawindow}, listed[i].details, csv);
    AppendDetailsJsonDataWindow({listed[i].file, listed[i].datawindow}, listed[i].details, i == 0,
                                json);
  }
  AppendDetailsJsonEnd(failed, WallTime{}, json);

  TestFolder folder;
  // The paths follow the order in which the script unpacks its arguments: CSV, JSON, output. The
  // first three files are written while the command is put together; read.json is only named here
  // and is made by the script.
  const std::string command = "python3 \"" + folder.Write("read_back.py", kReadBack).string() +
                              "\" \"" + folder.Write("ex_cols.csv", csv).string() + "\" \"" +
                              folder.Write("ex_cols.json", json).string() + "\" \"" +
                              (folder.path() / "read.json").string() + "\"";
  // A failed assert in the script makes Python exit with a nonzero status. The output is not
  // silenced this time, so its message shows in the test log.
  ASSERT_EQ(std::system(command.c_str()), 0) << "python3 rejected the reports";
  const Json read = Json::parse(folder.Read("read.json"));
  const Json& rows = read["rows"];
  const Json& datawindows = read["json"]["datawindows"];
  EXPECT_EQ(read["json"]["failed"], Json(failed));
  ASSERT_EQ(datawindows.size(), listed.size());

  // Runs on across DataWindows and is not reset for each: Employee takes rows 1 to 3, Procedure
  // row 4, the one without columns none, so the first corpus column is expected in row 5.
  size_t row = 1;  // after the header
  size_t columns = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    const DataWindowText& dw = listed[i].details;
    std::string utf8_file;
    AppendNameAsUtf8(listed[i].file, utf8_file);
    EXPECT_EQ(datawindows[i]["file"], utf8_file);
    EXPECT_EQ(datawindows[i]["tables"], Json(dw.tables)) << utf8_file;
    EXPECT_EQ(datawindows[i]["sql"], dw.sql) << utf8_file;
    EXPECT_EQ(datawindows[i]["references"].size(), dw.references.size()) << utf8_file;
    ASSERT_EQ(datawindows[i]["columns"].size(), dw.columns.size()) << utf8_file;
    for (size_t j = 0; j < dw.columns.size(); ++j, ++row) {
      const ColumnText& column = dw.columns[j];
      const Json& from_json = datawindows[i]["columns"][j];
      // Has to stop the test, not just record a failure: indexing a const Json array past its end
      // is undefined behaviour.
      ASSERT_LT(row, rows.size());
      const Json& from_csv = rows[row];
      EXPECT_EQ(from_csv[0], utf8_file);
      EXPECT_EQ(from_csv[2], std::to_string(j + 1));
      EXPECT_EQ(from_csv[17], SpreadsheetSafe(dw.sql)) << utf8_file << " sql";
      // Each tuple holds the key in the JSON, the position in the CSV row and a pointer to the
      // value that was written, so one loop body checks both reports against the same source.
      for (const auto& [field, index, value] :
           {std::tuple{"name", 3, &column.name}, std::tuple{"dbname", 4, &column.dbname},
            std::tuple{"type", 7, &column.type}, std::tuple{"values", 12, &column.values},
            std::tuple{"initial", 13, &column.initial}}) {
        EXPECT_EQ(from_csv[index], SpreadsheetSafe(OrEmpty(*value))) << utf8_file << ' ' << field;
        EXPECT_EQ(from_json[field], OrNull(*value)) << utf8_file << ' ' << field;
      }
      ++columns;
    }
  }
  // The loop has used up one row for each column, so a row left over here means the CSV holds more
  // than was listed.
  EXPECT_EQ(row, rows.size()) << "one row per column entry";
  // A missing corpus folder is accepted, and the error_code overload keeps the check from
  // throwing. When the folder is there, the count guards against a pass in which next to nothing
  // was read from it.
  if (fs::is_directory(root, error)) {
    EXPECT_GT(columns, 1000u) << "the corpus was read";
  }
}

}  // namespace
}  // namespace colvane
