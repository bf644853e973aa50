// A library's source entries in the forms the IDE exports them: as the text a
// run analyses, as the bytes of an export file, and under a safe file name.
#pragma once

#include <string>
#include <string_view>

#include "analysis/pbl_library.h"

namespace colvane {

// Whether the entry holds source text: its name ends in ".sr" and one more
// letter (".srd", ".srw", ".sru", ...), in any letter case.
bool IsPblSourceEntry(std::string_view name);

// The text the run analyses for a source entry, as DecodeSourceText gives
// it for the IDE's export: "$PBExportHeader$" and the entry name, CR LF; when
// the entry has a comment, "$PBExportComments$" and the comment with CR and
// LF written "~r" and "~n", CR LF; the source as stored; and where the library
// holds NAME.bin for the object, its binary data section. A Unicode library's
// text is decoded as Utf16ToSystemText decodes a UTF-16 export; an ANSI
// library's is taken as stored. `text` is replaced. Returns why there is no
// text (the entry's own error, that of its .bin, or no source entry); empty
// when there is.
std::string PblExportText(const PblLibrary& library, const PblEntry& entry, std::string& text);

// The bytes of the file that the IDE exports for a source entry: for a
// Unicode library the UTF-8 form (a byte-order mark, then the lines of
// PblExportText in UTF-8); for an ANSI library the ANSI form, the same as
// PblExportText. `bytes` is replaced. Returns why there are none, as
// PblExportText does.
std::string PblExportFileBytes(const PblLibrary& library, const PblEntry& entry,
                               std::string& bytes);

// Why the UTF-8 `name` cannot name a file directly inside a folder, on POSIX
// or Windows: empty, "." or "..", a separator, a drive or stream colon, a
// control character, a character or a device name that Windows refuses, a
// final dot or blank, more than 255 bytes, or no valid UTF-8. Empty when it can.
std::string ExportFileNameProblem(std::string_view name);

}  // namespace colvane
