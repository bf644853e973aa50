// One .srd file as the analysis reads it: its header line and its body, both
// views into one buffer that is read once per file. A file that begins with a
// UTF-16 byte-order mark is decoded into the system's 8-bit text first.
#pragma once

#include <string>
#include <string_view>

namespace colvane {

struct SourceText {
  std::string buffer;       // the file's text; reused from file to file
  std::string_view header;  // the first line, without its line end
  std::string_view body;    // everything after that line end, blanks trimmed at both edges
  std::string undecoded;    // a UTF-16 file's bytes while they are decoded; reused too
};

// Splits `source.buffer` into header and body. The header line ends at the
// first CR LF, LF or lone CR.
void SplitSourceText(SourceText& source);

// Takes the file's bytes, which the caller has put into `source.buffer`, as
// text and splits it.
//
// A file whose first bytes are a UTF-16 byte-order mark (FF FE little-endian,
// FE FF big-endian) is decoded, without its mark, into the system's own 8-bit
// text: UTF-8 on POSIX, the ANSI code page on Windows. A unit that is no
// character (a lone surrogate, an odd last byte) becomes U+FFFD, on Windows
// "?", as does a character the code page cannot hold. On Windows a file that
// begins with the UTF-8 byte-order mark is decoded the same way, so that all
// text is in the ANSI code page there. Every other file is taken byte for
// byte (on POSIX a UTF-8 byte-order mark included).
void DecodeSourceText(SourceText& source);

// The UTF-16 `bytes` (after the byte-order mark) as the system's 8-bit text,
// as DecodeSourceText decodes them; `text` is replaced.
void Utf16ToSystemText(std::string_view bytes, bool big_endian, std::string& text);

}  // namespace colvane
