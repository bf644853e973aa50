#include "analysis/source_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "testing/utf16_bytes.h"

namespace colvane {
namespace {

TEST(SplitSourceText, HeaderLineAndBody) {
  struct Case {
    std::string contents;
    std::string header;
    std::string body;
  };
  const Case cases[] = {
      {"$H$d.srd\r\nrelease 10;\r\n", "$H$d.srd", "release 10;\r\n"},
      {"$H$d.srd\nrelease 10;\n", "$H$d.srd", "release 10;\n"},
      {"$H$d.srd\rrelease 10;\r", "$H$d.srd", "release 10;\r"},  // a lone CR
      {"$H$d.srd\n\rbody", "$H$d.srd", "\rbody"},                // LF ends it; the CR is the body's
      {"  $H$d.srd  \r\n   body  ", "  $H$d.srd  ", "body"},     // only the body is trimmed
      {"\t$H$\r\n\tbody\t", "\t$H$", "\tbody\t"},                // blanks only, not TABs
      {"$H$d.srd", "$H$d.srd", ""},
      {"$H$d.srd\r\n", "$H$d.srd", ""},
      {"\r\nbody", "", "body"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SourceText source;
    source.buffer = c.contents;
    SplitSourceText(source);
    EXPECT_EQ(source.header, c.header) << '"' << c.contents << '"';
    EXPECT_EQ(source.body, c.body) << '"' << c.contents << '"';
  }
}

}  // namespace
}  // namespace colvane

namespace colvane {
namespace {

TEST(Utf16ToSystemText, Units) {
  struct Case {
    std::u16string text;
    std::string expected;
  };
  const std::u16string lone_high(1, u'\xD835');
  const std::u16string lone_low(1, u'\xDC01');
  const Case cases[] = {
      {u"", ""},
      {u"table(name=a)\r\n", "table(name=a)\r\n"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"a" + lone_high, "a" + std::string(kBad)},              // a pair cut off at the end
      {lone_high + u"x", std::string(kBad) + "x"},              // a high surrogate alone
      {u"x" + lone_low + u"y", "x" + std::string(kBad) + "y"},  // a low surrogate alone
#ifndef _WIN32
      {lone_high + lone_high + u"\xDC01", "\xEF\xBF\xBD\xF0\x9D\x90\x81"},  // lone, then a pair
      {u"größe",
       "gr\xC3\xB6\xC3\x9F"
       "e"},
      {u"名前", "\xE5\x90\x8D\xE5\x89\x8D"},
      {u"\xFFFD\x07FF\x0800", "\xEF\xBF\xBD\xDF\xBF\xE0\xA0\x80"},
      {u"𝔁", "\xF0\x9D\x94\x81"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
#endif
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A character that is no ASCII at each place of a longer text, so that it
  // falls everywhere among the units that are decoded together.
  for (size_t at = 0; at <= 10; ++at) {
    const std::u16string ascii = u"abcdefghij";
    all.push_back({ascii.substr(0, at) + lone_low + ascii.substr(at),
                   std::string("abcdefghij").insert(at, kBad)});
#ifndef _WIN32
    all.push_back({ascii.substr(0, at) + u"ö" + ascii.substr(at),
                   std::string("abcdefghij").insert(at, "\xC3\xB6")});
#endif
  }
  for (const Case& c : all) {
    for (bool big_endian : {false, true}) {
      std::string text = "left from before";
      Utf16ToSystemText(Utf16Bytes(c.text, big_endian, false), big_endian, text);
      EXPECT_EQ(text, c.expected) << "big-endian " << big_endian;
    }
  }
  // An odd last byte, a unit cut in the middle, is one bad character.
  std::string text;
  Utf16ToSystemText(std::string_view("a\0b", 3), false, text);
  EXPECT_EQ(text, "a" + std::string(kBad));
}

// One SourceText decodes file after file, as the run uses it.
struct Reader {
  SourceText source;

  std::string Read(std::string_view contents) {
    source.buffer.assign(contents);
    DecodeSourceText(source);
    return source.buffer;
  }
};

TEST(DecodeSourceText, Utf16IsDecodedWithoutItsMarkAndOtherFilesAreTakenAsTheyAre) {
  const std::u16string text = u"$PBExportHeader$d_x.srd\r\ntable(column=(name=a))\r\n";
  const std::string eight_bit = "$PBExportHeader$d_x.srd\r\ntable(column=(name=a))\r\n";
  Reader reader;
  EXPECT_EQ(reader.Read(Utf16Bytes(text, false)), eight_bit);
  EXPECT_EQ(reader.source.header, "$PBExportHeader$d_x.srd");
  EXPECT_EQ(reader.source.body, "table(column=(name=a))\r\n");
  EXPECT_EQ(reader.Read(Utf16Bytes(text, true)), eight_bit);
  // Taken byte for byte: an 8-bit file after a UTF-16 one, a UTF-8 mark (on
  // Windows decoded into the code page, without it), a UTF-16 text without a
  // mark, a lone FF or FE.
  EXPECT_EQ(reader.Read(eight_bit), eight_bit);
#ifdef _WIN32
  EXPECT_EQ(reader.Read("\xEF\xBB\xBF" + eight_bit), eight_bit);
  EXPECT_EQ(reader.source.header, "$PBExportHeader$d_x.srd");
#else
  EXPECT_EQ(reader.Read("\xEF\xBB\xBF" + eight_bit), "\xEF\xBB\xBF" + eight_bit);
#endif
  const std::string unmarked = Utf16Bytes(text, false, false);
  EXPECT_EQ(reader.Read(unmarked), unmarked);
  EXPECT_EQ(reader.Read("\xFF"), "\xFF");
  EXPECT_EQ(reader.Read("\xFE\xFE"), "\xFE\xFE");
  // A mark alone is an empty text; a mark and one byte a bad character.
  EXPECT_EQ(reader.Read("\xFF\xFE"), "");
  EXPECT_TRUE(reader.source.header.empty());
  EXPECT_EQ(reader.Read("\xFE\xFF"
                        "a"),
            kBad);
}

}  // namespace
}  // namespace colvane
