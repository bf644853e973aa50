// The whole run over the real exports of the corpus beside the project: each
// corpus folder is copied into a temporary folder (a run writes into the folder
// it reads, and the corpus is never written), run there, and its reports read;
// then run again with 2 and 8 workers, which must show and write the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/disk_file_services.h"
#include "present/viewed_run.h"
#include "run/folder_run.h"
#include "testing/recording_view.h"
#include "testing/run_record.h"
#include "testing/shared_data.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

// One line of FilesProcessed.txt joined with its block of ex_cols.txt. ReadReports takes file and
// data_window from the former, then fills columns from the latter in a second pass.
struct Listed {
  std::string file;
  std::string data_window;
  std::vector<std::string> columns;
};

// Cuts at CR LF only and keeps whatever follows the last one, even when that is empty:
// "a\r\nb\r\n" gives "a", "b" and "", and an empty text gives one empty string. The line counts in
// ReadReports rely on that extra last element.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Reads both reports back; every check of their layout is made here.
std::vector<Listed> ReadReports(const TestFolder& folder) {
  const std::string ex_cols = folder.Read("ex_cols.txt");
  const std::string processed = folder.Read("FilesProcessed.txt");
  for (const std::string* text : {&ex_cols, &processed}) {
    for (size_t i = 0; i < text->size(); ++i) {
      // A CR as the very last character counts as lone too, because compare then has one character
      // to set against two.
      const bool lone_cr = (*text)[i] == '\r' && text->compare(i, 2, "\r\n") != 0;
      // The test for i == 0 comes first so that nothing is read ahead of the text's start.
      const bool lone_lf = (*text)[i] == '\n' && (i == 0 || (*text)[i - 1] != '\r');
      EXPECT_FALSE(lone_cr || lone_lf) << "a line end that is not CR LF at " << i;
    }
  }

  std::vector<Listed> listed;
  const std::vector<std::string> file_lines = SplitLines(processed);
  size_t line = 0;
  // The first empty line ends the list of files, so `line` is left at the index of that empty
  // line.
  for (; line < file_lines.size() && !file_lines[line].empty(); ++line) {
    const size_t tab = file_lines[line].find('\t');
    EXPECT_NE(tab, std::string::npos) << file_lines[line];
    // Without a TAB, npos + 1 wraps to 0 and both fields get the whole line; the failed check
    // above is then the only sign, as the loop goes on.
    listed.push_back({file_lines[line].substr(0, tab), file_lines[line].substr(tab + 1), {}});
  }
  // With two files listed, the empty line is at index 2, the totals at 3 to 6 and the empty piece
  // after the final line end at 7, so the size is 8, which is 2 + 6.
  EXPECT_EQ(line + 6, file_lines.size()) << "an empty line, four totals and the final line end";
  // The check above does not stop the function, so a report that was cut short must not be indexed
  // past its end.
  if (line + 1 < file_lines.size()) {
    EXPECT_EQ(file_lines[line + 1], "Total Files processed: " + std::to_string(listed.size()));
  }

  const std::vector<std::string> column_lines = SplitLines(ex_cols);
  // One position moves through ex_cols.txt for all files, so the blocks must stand in the same
  // order as the lines of FilesProcessed.txt; a missing or extra block puts every later one out of
  // step.
  size_t at = 0;
  for (Listed& file : listed) {
    if (at >= column_lines.size()) break;
    EXPECT_EQ(column_lines[at++], file.data_window) << file.file;
    for (; at < column_lines.size() && column_lines[at] != "\t"; ++at) {
      const std::string& column = column_lines[at];
      EXPECT_TRUE(column.size() > 1 && column[0] == '\t') << file.file << ": \"" << column << '"';
      EXPECT_EQ(column.find_first_of("\t\r\n", 1), std::string::npos)
          << file.file << ": \"" << column << '"';
      file.columns.push_back(column.substr(1));
    }
    ++at;  // the line that holds the TAB alone
  }
  // For a single block with one column the lines are the name, the column, the lone TAB and two
  // empty pieces: `at` ends at 3 and the size is 5.
  EXPECT_EQ(at + 2, column_lines.size()) << "every block ended, then the empty last line";
  return listed;
}

// Files whose table blocks were read by hand: folder, file, DataWindow, columns.
struct Known {
  // Together with file this forms the key looked up in the test's results, so it must equal the
  // corpus folder's name exactly.
  std::string folder;
  std::string file;
  std::string data_window;
  // Compared as a whole vector, so the order and number of the columns count as well as their
  // names.
  std::vector<std::string> columns;
};

const std::vector<Known>& KnownFiles() {
  static const std::vector<Known> known = {
      {"opensourcepfclibraries-2017",
       "pfcdwsrv_d_columnnames.srd",
       "d_columnnames",
       {"columnname", "display_name", "db_name"}},
      {"pentabm-appeon2017_r2",
       "commlib_pf_d_commbtnauth.srd",
       "pf_d_commbtnauth",
       {"role_no", "menu_id", "comm_btn_auth_yn", "retrieve_auth_yn", "input_auth_yn",
        "delete_auth_yn", "update_auth_yn", "print_auth_yn", "execute_auth_yn", "cancel_auth_yn",
        "excel_auth_yn", "indiv_btn_auth_yn"}},
      {"appeongit-stars",
       "d_patt_columns.srd",
       "d_patt_columns",
       {"patt_id", "seq_num", "tbl_type", "col_name", "col_type", "base_type"}},
      {"pentabm-appeon2017_r2",
       "commlib_pf_d_database_info_ora_06.srd",
       "pf_d_database_info_ora_06",
       {"constraint_name", "column_name", "position"}},
      {"opensourcepfclibraries-2017",
       "pfcutil_d_dwproperty_multitable.srd",
       "d_dwproperty_multitable",
       {"pfc_sort", "pfc_register", "pfc_table", "pfc_column", "pfc_key", "pfc_update",
        "pfc_keyinplace", "pfc_whereoption"}},
      // A UTF-8 byte-order mark ahead of the header; values with TABs and ~" escapes.
      {"appeonh-example-app",
       "ws_objects_pbexamd1.pbl.src_d_employee.srd",
       "d_employee",
       {"emp_id",
        "manager_id",
        "emp_fname",
        "emp_lname",
        "dept_id",
        "street",
        "city",
        "state",
        "zip_code",
        "phone",
        "status",
        "ss_number",
        "salary",
        "start_date",
        "termination_date",
        "birth_date",
        "bene_health_ins",
        "bene_life_ins",
        "bene_day_care",
        "sex"}},
      // LF line ends only; $$HEX2$$ runs in a quoted value.
      {"albertoportaluppi-powerbuildererp",
       "Fontes_d_cabecalho_compras.srd",
       "d_cabecalho_compras",
       {"flag", "idmovimento", "idusuario", "usuario_nome", "idclifor", "cliente_fornecedor_nome",
        "idempresa", "empresa_nome", "data_movimento", "tipomovimento"}},
      // No header line at all: the name falls back to the file name.
      {"thansuoi113-powerbuilder-code-examples",
       "PowerBuilder 15.0_Sybase_PowerBuilder .NET_15.0_infomakerstyle.pbl_d_msg_log.srd",
       "PowerBuilder 15.0_Sybase_PowerBuilder .NET_15.0_infomakerstyle.pbl_d_msg_log",
       {"emsg", "etime"}},
  };
  return known;
}

// Works in two stages: each folder is run and its parsed reports are gathered in one map, and only
// then are the known files looked up, as they are spread over several folders.
TEST(Corpus, EveryFolderIsListedWholeAndKnownFilesComeOutExactly) {
  const fs::path root = SharedData("corpus");
  std::error_code error;
  // The overload with an error code returns false for a missing folder instead of throwing, so the
  // test is skipped when there is no corpus.
  if (!fs::is_directory(root, error)) {
    GTEST_SKIP() << NoSharedData(root);
  }
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting keeps the order of the runs the same each time.
  std::sort(folders.begin(), folders.end());
  ASSERT_FALSE(folders.empty()) << root.string();

  // Keyed by folder and file name, since two corpus folders may hold files of the same name.
  std::map<std::pair<std::string, std::string>, Listed> results;
  size_t files_seen = 0;
  for (const fs::path& corpus_folder : folders) {
    const std::string folder_name = corpus_folder.filename().string();
    SCOPED_TRACE(folder_name);
    TestFolder folder;
    std::vector<std::string> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus_folder)) {
      if (!entry.is_regular_file()) continue;
      fs::copy_file(entry.path(), folder.path() / entry.path().filename());
      // Every regular file is copied, but only names ending in exactly ".srd" are expected in the
      // listing.
      if (entry.path().extension() == ".srd") sources.push_back(entry.path().filename().string());
    }
    std::sort(sources.begin(), sources.end());
    files_seen += sources.size();

    DiskFileServices files;
    RecordingView view;
    // The run with one worker is the baseline that the runs with 2 and 8 workers are compared
    // with.
    const RunResult result = StartViewedRun({folder.path(), true, 1}, files, view);
    ASSERT_EQ(result.outcome, RunOutcome::Completed);
    // Has to be recorded before the later runs, which write their reports into this same folder.
    const RunRecord sequential = RecordRun(folder.path(), result.outcome, view);
    EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
    EXPECT_TRUE(view.errors.empty());
    EXPECT_FALSE(folder.Exists("Error_files")) << "no file fails";

    std::vector<Listed> listed = ReadReports(folder);
    std::vector<std::string> listed_files;
    for (const Listed& file : listed) listed_files.push_back(file.file);
    // Both lists are sorted, so the order of listing is not checked here, while a file left out or
    // listed twice still makes them differ.
    std::sort(listed_files.begin(), listed_files.end());
    EXPECT_EQ(listed_files, sources) << "every file is listed in FilesProcessed.txt, once";
    EXPECT_EQ(result.totals.listed, static_cast<std::int64_t>(sources.size()));
    // Done last, as it moves the entries out of `listed`; the key copies file.file before the move
    // assignment empties it.
    for (Listed& file : listed) results[{folder_name, file.file}] = std::move(file);

    // Workers reading side by side change nothing the user sees.
    for (int jobs : {2, 8}) {
      SCOPED_TRACE("jobs " + std::to_string(jobs));
      RecordingView side_by_side;
      const RunOutcome outcome =
          StartViewedRun({folder.path(), true, jobs}, files, side_by_side).outcome;
      ExpectSameRun(sequential, RecordRun(folder.path(), outcome, side_by_side));
    }
  }
  // Without this, a corpus whose folders hold no .srd files would get this far with nothing
  // listed.
  EXPECT_GT(files_seen, 0u);

  for (const Known& known : KnownFiles()) {
    auto found = results.find({known.folder, known.file});
    // A known file that is absent is reported and passed over, so the end iterator is not
    // dereferenced and the remaining files are still checked.
    if (found == results.end()) {
      ADD_FAILURE() << known.folder << '/' << known.file << " is not in the reports";
      continue;
    }
    EXPECT_EQ(found->second.data_window, known.data_window) << known.file;
    EXPECT_EQ(found->second.columns, known.columns) << known.file;
  }
}

}  // namespace
}  // namespace colvane
