#include "analysis/source_text.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane {
namespace {

TEST(SplitSourceText, HeaderLineAndBody) {
  struct Case {
    std::string contents;
    std::string header;
    std::string body;
    bool empty_file;
  };
  const Case cases[] = {
      {"$H$d.srd\r\nrelease 10;\r\n", "$H$d.srd", "release 10;\r\n", false},
      {"$H$d.srd\nrelease 10;\n", "$H$d.srd", "release 10;\n", false},
      {"$H$d.srd\rrelease 10;\r", "$H$d.srd", "release 10;\r", false},  // a lone CR
      {"$H$d.srd\n\rbody", "$H$d.srd", "\rbody", false},  // LF ends it; the CR is the body's
      {"  $H$d.srd  \r\n   body  ", "  $H$d.srd  ", "body", false},  // only the body is trimmed
      {"\t$H$\r\n\tbody\t", "\t$H$", "\tbody\t", false},             // blanks only, not TABs
      {"$H$d.srd", "$H$d.srd", "", false},
      {"$H$d.srd\r\n", "$H$d.srd", "", false},
      {"\r\nbody", "", "body", false},
      {"", "", "", true},
  };
  for (const Case& c : cases) {
    SourceText source;
    source.buffer = c.contents;
    SplitSourceText(source);
    EXPECT_EQ(source.header, c.header) << '"' << c.contents << '"';
    EXPECT_EQ(source.body, c.body) << '"' << c.contents << '"';
    EXPECT_EQ(source.empty_file, c.empty_file) << '"' << c.contents << '"';
  }
}

}  // namespace
}  // namespace colvane
