// The text of an export's values as UTF-8: the ~ escapes of quoted strings,
// the $$HEX$$ runs of characters outside the code page, and the code page itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace colvane {

// How the bytes of one file's text are meant: decided once for the whole file.
enum class ExportEncoding { Utf8, Ansi };

// The length of the UTF-8 sequence at `at`, or 0 when none starts there
// (overlong forms, surrogates and code points beyond U+10FFFF included).
size_t Utf8SequenceAt(std::string_view text, size_t at);

bool IsValidUtf8(std::string_view text);

// Utf8 when the whole `text` is valid UTF-8 (plain ASCII included; a file that
// was UTF-16 is UTF-8 once DecodeSourceText has decoded it on POSIX), else Ansi.
ExportEncoding EncodingOf(std::string_view text);

// Appends the code point as UTF-8; one that is no character (a surrogate, or
// beyond U+10FFFF) as U+FFFD.
void AppendCodePoint(std::uint32_t code, std::string& out);

// Appends the 8-bit text in the ANSI code page as UTF-8: Windows-1252, whose
// five unassigned bytes stand for the C1 controls of the same number; on
// Windows the system's own ANSI code page.
void AppendAnsiAsUtf8(std::string_view text, std::string& out);

// Appends a value as written in the export, as UTF-8:
// - `quoted` (the text between a value's quotes): ~" ~' ~~ ~t ~r ~n become
//   " ' ~ TAB CR LF; a "~" before any other character stays as written;
// - $$HEXn$$ with 4n hex digits after it and then $$ENDHEX$$ becomes the n
//   UTF-16 code units those digits hold, each as two bytes low byte first
//   (a lone surrogate becomes U+FFFD); a run that is not whole stays as written;
// - every other byte is taken as `encoding` has it; a byte sequence that is not
//   UTF-8 in a Utf8 text becomes U+FFFD, so the result is always valid UTF-8.
void AppendExportText(std::string_view raw, bool quoted, ExportEncoding encoding, std::string& out);

// Appends a name the run holds in the system's 8-bit text (a file name, a
// DataWindow name): as it is when it is valid UTF-8, else as ANSI.
void AppendNameAsUtf8(std::string_view name, std::string& out);

}  // namespace colvane
