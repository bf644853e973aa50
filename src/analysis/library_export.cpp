// Export forms of a library's source entries, byte for byte as the IDE
// writes them, and the check that an entry name is a plain file name.
#include "analysis/library_export.h"

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/source_text.h"

namespace colvane {
namespace {

constexpr std::string_view kBinExtension = ".bin";
constexpr size_t kBinaryBytesPerLine = 1996;

// ASCII text in the stored encoding: one byte per character, or two (UTF-16LE).
void AppendAscii(std::string_view ascii, size_t unit, std::string& out) {
  for (const char c : ascii) {
    out += c;
    if (unit == 2) out += '\0';
  }
}

// The export's first lines, in the encoding of `name` and `comment`.
void AppendHeaderLines(std::string_view name, std::string_view comment, size_t unit,
                       std::string& out) {
  AppendAscii("$PBExportHeader$", unit, out);
  out += name;
  AppendAscii("\r\n", unit, out);
  if (comment.empty()) return;
  AppendAscii("$PBExportComments$", unit, out);
  for (size_t at = 0; at + unit <= comment.size(); at += unit) {
    const std::string_view character = comment.substr(at, unit);
    const bool ascii = unit == 1 || character[1] == '\0';
    if (ascii && character[0] == '\r') {
      AppendAscii("~r", unit, out);
    } else if (ascii && character[0] == '\n') {
      AppendAscii("~n", unit, out);
    } else {
      out += character;
    }
  }
  AppendAscii("\r\n", unit, out);
}

char UpperHexDigit(std::uint32_t value) { return "0123456789ABCDEF"[value & 0xF]; }

void AppendLowerHex32(std::uint32_t value, std::string& out) {
  char digits[8];
  for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789abcdef"[value & 0xF];
  out.append(digits, sizeof digits);
}

void AppendNameLine(char kind, std::string_view bin_name, std::string& out) {
  std::uint32_t sum = 0;
  for (const char c : bin_name) sum += static_cast<unsigned char>(c);
  out += kind;
  out += UpperHexDigit(sum);
  out += bin_name;
  out += " \r\n";
}

// The section the IDE appends for an object with a NAME.bin entry. The data
// lines of the ANSI form carry 0 where the UTF-8 form has a check digit, as
// the IDE's ANSI exports show. Every data line holds 1,996 bytes: the last
// one is filled up with zeros (a 2,564-byte entry exports as 3,992 bytes).
void AppendBinarySection(std::string_view bin_name, std::string_view data, bool data_check_digits,
                         std::string& out) {
  out += "\r\nStart of PowerBuilder Binary Data Section : Do NOT Edit\r\n";
  AppendNameLine('0', bin_name, out);
  for (size_t start = 0; start < data.size(); start += kBinaryBytesPerLine) {
    const std::string_view piece = data.substr(start, kBinaryBytesPerLine);
    out += '2';
    const size_t digit_at = out.size();
    out += '0';
    std::uint32_t sum = 0;
    for (size_t at = 0; at < kBinaryBytesPerLine; at += 4) {
      std::uint32_t group = 0;
      for (size_t i = 0; i < 4 && at + i < piece.size(); ++i) {
        group |= std::uint32_t{static_cast<unsigned char>(piece[at + i])} << (8 * i);
      }
      sum += group;
      AppendLowerHex32(group, out);
    }
    if (data_check_digits) out[digit_at] = UpperHexDigit(sum);
    out += "\r\n";
  }
  AppendNameLine('1', bin_name, out);
  out += "End of PowerBuilder Binary Data Section : No Source Expected After This Point\r\n";
}

// A library may store a source followed by a zero character, mostly after one
// blank; the IDE's export ends before the zero and leaves that blank out too.
std::string_view StoredSource(PblFormat format, const PblEntry& entry) {
  const std::string_view payload = PblPayload(entry);
  std::string_view text = PblTextUpToZero(payload, format);
  if (text.size() == payload.size()) return text;
  const std::string_view blank = format == PblFormat::kUnicode ? std::string_view(" \0", 2) : " ";
  if (text.ends_with(blank)) text.remove_suffix(blank.size());
  return text;
}

std::string_view StoredComment(const PblEntry& entry) {
  return std::string_view(entry.data).substr(0, entry.comment_bytes);
}

// Why the entry has no export; else empty, with `bin` set to its object's
// NAME.bin entry where the library holds one.
std::string ExportProblem(const PblLibrary& library, const PblEntry& entry, const PblEntry*& bin) {
  if (!entry.error.empty()) return entry.error;
  if (!IsPblSourceEntry(entry.name)) return entry.name + " is not a source entry";
  const std::string bin_name =
      entry.name.substr(0, entry.name.rfind('.')) + std::string(kBinExtension);
  bin = FindPblEntry(library, bin_name);
  return bin != nullptr ? bin->error : std::string();
}

enum class ExportFor { kRun, kFile };

// The ANSI form serves both; a Unicode library's entry goes into UTF-8 for a
// file and into the system's text for the run.
std::string Export(const PblLibrary& library, const PblEntry& entry, ExportFor use,
                   std::string& out) {
  out.clear();
  const PblEntry* bin = nullptr;
  if (std::string problem = ExportProblem(library, entry, bin); !problem.empty()) return problem;
  if (library.format == PblFormat::kAnsi) {
    AppendHeaderLines(entry.stored_name, StoredComment(entry), 1, out);
    out += StoredSource(library.format, entry);
    if (bin != nullptr) AppendBinarySection(bin->stored_name, PblPayload(*bin), false, out);
  } else if (use == ExportFor::kFile) {
    out.reserve(entry.data.size() * 3 / 2 + entry.name.size() + 64);
    out += "\xEF\xBB\xBF";
    AppendHeaderLines(entry.name, entry.comment, 1, out);
    AppendUtf16LeAsUtf8(StoredSource(library.format, entry), out);
    if (bin != nullptr) AppendBinarySection(bin->name, PblPayload(*bin), true, out);
  } else {
    // The UTF-16 export the IDE would write, then decoded as a run decodes one.
    std::string utf16;
    utf16.reserve(entry.data.size() + 2 * (entry.stored_name.size() + 64));
    AppendHeaderLines(entry.stored_name, StoredComment(entry), 2, utf16);
    utf16 += StoredSource(library.format, entry);
    Utf16ToSystemText(utf16, false, out);
    if (bin != nullptr) {
      std::string bin_name;
      Utf16ToSystemText(bin->stored_name, false, bin_name);
      AppendBinarySection(bin_name, PblPayload(*bin), true, out);
    }
  }
  return {};
}

bool IsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// The code points of `text`, or false when it is no valid UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included).
bool DecodeUtf8(std::string_view text, std::vector<std::uint32_t>& codes) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 0;
    if (length == 0 || lead > 0xF4 || text.size() - i < length) return false;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    static constexpr std::array<std::uint32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    codes.push_back(code);
    i += length;
  }
  return true;
}

}  // namespace

bool IsPblSourceEntry(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view extension = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return extension[0] == '.' && lower(extension[1]) == 's' && lower(extension[2]) == 'r' &&
         lower(extension[3]) >= 'a' && lower(extension[3]) <= 'z';
}

std::string PblExportText(const PblLibrary& library, const PblEntry& entry, std::string& text) {
  return Export(library, entry, ExportFor::kRun, text);
}

std::string PblExportFileBytes(const PblLibrary& library, const PblEntry& entry,
                               std::string& bytes) {
  return Export(library, entry, ExportFor::kFile, bytes);
}

std::string ExportFileNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name == "." || name == "..") return "the name \"" + std::string(name) + "\" names a folder";
  if (name.size() > 255) return "the name is longer than 255 bytes";
  std::vector<std::uint32_t> codes;
  if (!DecodeUtf8(name, codes)) return "the name is not valid UTF-8";
  if (codes.size() >= 2 && codes[1] == ':' && codes[0] < 0x80 &&
      ((codes[0] | 0x20) >= 'a' && (codes[0] | 0x20) <= 'z')) {
    return "the name starts with a drive (\"" + std::string(name.substr(0, 2)) + "\")";
  }
  for (const std::uint32_t code : codes) {
    if (code == '/' || code == '\\') return "the name holds a folder separator";
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return "the name holds a control character";
    if (code == ':') return "the name holds a colon, which Windows takes for a stream";
    if (code < 0x80 &&
        std::string_view("<>\"|?*").find(static_cast<char>(code)) != std::string_view::npos) {
      return "the name holds '" + std::string(1, static_cast<char>(code)) +
             "', which Windows refuses in file names";
    }
  }
  if (name.back() == '.' || name.back() == ' ') {
    return "the name ends in a dot or a blank, which Windows drops";
  }
  if (IsDeviceName(name))
    return "the name is the Windows device name \"" + std::string(name) + "\"";
  return {};
}

}  // namespace colvane
