// ReadXml with pugixml (Debian's libpugixml-dev): its document walked without
// recursion into the flat list of elements.
#include <pugixml.hpp>

#include <algorithm>

#include "workspace/workspace_xml.h"

namespace colvane {

std::optional<XmlProblem> ReadXml(std::string_view bytes, XmlDocument& document) {
  pugi::xml_document parsed;
  const pugi::xml_parse_result result = parsed.load_buffer(bytes.data(), bytes.size());
  if (!result) {
    const auto before =
        bytes.begin() +
        std::clamp<std::ptrdiff_t>(result.offset, 0, static_cast<std::ptrdiff_t>(bytes.size()));
    return XmlProblem{1 + std::count(bytes.begin(), before, '\n'), result.description()};
  }
  std::vector<size_t> open;  // the elements around `node`
  pugi::xml_node node = parsed.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      XmlElement element{node.name(), open.empty() ? kNoParent : open.back(), {}};
      for (const pugi::xml_attribute attribute : node.attributes()) {
        element.attributes.emplace_back(attribute.name(), attribute.value());
      }
      document.elements.push_back(std::move(element));
      if (node.first_child()) {
        open.push_back(document.elements.size() - 1);
        node = node.first_child();
        continue;
      }
    }
    // Up to the first element around it with a next sibling; the document ends the walk.
    while (!node.next_sibling()) {
      node = node.parent();
      if (node.type() != pugi::node_element) return std::nullopt;
      open.pop_back();
    }
    node = node.next_sibling();
  }
  return std::nullopt;
}

}  // namespace colvane
