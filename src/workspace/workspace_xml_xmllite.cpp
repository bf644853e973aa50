// ReadXml with XmlLite, the XML reader that Windows itself has: its forward
// reader's elements, with a stack of the open ones, into the flat list.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h:
#include <shlwapi.h>
#include <xmllite.h>

#include <cstdio>

#include "analysis/code_page_text.h"
#include "workspace/workspace_xml.h"

namespace colvane {
namespace {

// One reference to a COM object, released when it goes.
template <typename Interface>
class Held {
 public:
  explicit Held(Interface* object = nullptr) : object_(object) {}
  ~Held() {
    if (object_ != nullptr) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Interface** Receive() { return &object_; }
  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }

 private:
  Interface* object_;
};

// The reader's failures that a hand-edited file meets, in words; the rest by number.
std::string Description(HRESULT failure) {
  struct Known {
    unsigned long code;
    const char* words;
  };
  static constexpr Known kKnown[] = {
      {WC_E_ELEMENTMATCH, "Start-end tags mismatch"},
      {MX_E_INPUTEND, "Unexpected end of data"},
      {WC_E_NAMECHARACTER, "A character that no name may hold"},
      {WC_E_XMLCHARACTER, "A character that XML does not allow"},
      {WC_E_DTDPROHIBITED, "A document type declaration, which is not read"},
      {MX_E_ENCODING, "Bytes that are not of the file's encoding"},
  };
  const auto code = static_cast<unsigned long>(failure);
  for (const Known& known : kKnown) {
    if (known.code == code) return known.words;
  }
  char text[40];
  std::snprintf(text, sizeof text, "XmlLite error 0x%08lX", code);
  return text;
}

std::string Utf8(const WCHAR* text, UINT length) {
  return Utf8Text(std::wstring_view(text, length));
}

}  // namespace

std::optional<XmlProblem> ReadXml(std::string_view bytes, XmlDocument& document) {
  const Held<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                               static_cast<UINT>(bytes.size())));
  Held<IXmlReader> reader;
  if (stream.get() == nullptr ||
      FAILED(CreateXmlReader(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.Receive()),
                             nullptr)) ||
      FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader->SetInput(stream.get()))) {
    return XmlProblem{1, "XmlLite could not start reading it"};
  }
  std::vector<size_t> open;  // the elements around the reader's place
  XmlNodeType type = XmlNodeType_None;
  HRESULT read = S_OK;
  while ((read = reader->Read(&type)) == S_OK) {
    if (type == XmlNodeType_EndElement) {
      if (!open.empty()) open.pop_back();
      continue;
    }
    if (type != XmlNodeType_Element) continue;
    const WCHAR* text = nullptr;
    UINT length = 0;
    reader->GetQualifiedName(&text, &length);
    XmlElement element{Utf8(text, length), open.empty() ? kNoParent : open.back(), {}};
    // Asked before the reader moves to the attributes, where it no longer tells.
    const bool empty = reader->IsEmptyElement() != FALSE;
    for (HRESULT at = reader->MoveToFirstAttribute(); at == S_OK;
         at = reader->MoveToNextAttribute()) {
      std::pair<std::string, std::string> attribute;
      reader->GetQualifiedName(&text, &length);
      attribute.first = Utf8(text, length);
      reader->GetValue(&text, &length);
      attribute.second = Utf8(text, length);
      element.attributes.push_back(std::move(attribute));
    }
    document.elements.push_back(std::move(element));
    if (!empty) open.push_back(document.elements.size() - 1);
  }
  if (SUCCEEDED(read)) return std::nullopt;
  UINT line = 0;
  reader->GetLineNumber(&line);
  return XmlProblem{line == 0 ? 1 : static_cast<std::int64_t>(line), Description(read)};
}

}  // namespace colvane
