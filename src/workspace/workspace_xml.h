// The one reading of a solution's or project's XML: its elements and their
// attributes, in document order, or where it stops being well-formed. Each
// system reads it with an XML library of its own (pugixml on Linux, XmlLite
// on Windows); what the elements mean is workspace_file.cpp's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace colvane {

inline constexpr size_t kNoParent = SIZE_MAX;

struct XmlElement {
  std::string name;  // UTF-8, with its prefix if it has one
  size_t parent;     // its index in XmlDocument::elements; kNoParent for the root
  std::vector<std::pair<std::string, std::string>> attributes;  // name and value, UTF-8
};

// Kept flat, so that however deep a file nests its elements, nothing of
// reading or freeing it recurses.
struct XmlDocument {
  std::vector<XmlElement> elements;
};

// Where the bytes stop being well-formed XML.
struct XmlProblem {
  std::int64_t line = 0;  // from 1
  std::string description;
};

// Reads `bytes` (UTF-8, or UTF-16 with its byte-order mark, as the XML
// declaration says) into `document`; nothing is fetched or expanded from a
// document type declaration.
std::optional<XmlProblem> ReadXml(std::string_view bytes, XmlDocument& document);

}  // namespace colvane
