// CSV fields: the formula guard and the quoting, each alone and together.
#include "reports/csv_field.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane {
namespace {

TEST(CsvField, GuardsFormulasAndQuotesWhereNeeded) {
  const struct {
    std::string field;
    std::string written;
  } cases[] = {
      {"", ""},
      {"emp_id", "emp_id"},
      {"=SUM(A1:A9)", "'=SUM(A1:A9)"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@cmd", "'@cmd"},
      {"\t=x", "'\t=x"},
      // A real code table: TAB-separated pairs, the first a formula.
      {"=\t=/<\t<", "'=\t=/<\t<"},
      {"\rx", "\"'\rx\""},
      {"=a,b", "\"'=a,b\""},
      {"-\"x\"", "\"'-\"\"x\"\"\""},
      // Only the first character counts.
      {"a=b", "a=b"},
      {" =b", " =b"},
      {"'=b", "'=b"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
  };
  for (const auto& c : cases) {
    std::string out = "x,";
    AppendCsvField(c.field, out);
    EXPECT_EQ(out, "x," + c.written) << "field: " << c.field;
  }
}

}  // namespace
}  // namespace colvane
