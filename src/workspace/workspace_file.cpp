// Solutions and projects: the XML's structure is the XML library's business
// (workspace_xml.h), which elements and attributes mean what is this file's.
#include "workspace/workspace_file.h"

#include <algorithm>

#include "platform/path_text.h"
#include "workspace/workspace_xml.h"

namespace colvane {
namespace {

// A project is no larger than a few hundred kilobytes; this bounds what a wrong file takes.
constexpr std::uint64_t kLargestWorkspaceFile = std::uint64_t{64} << 20;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualIgnoringCase(text.substr(text.size() - end.size()), end);
}

std::string Utf8Name(const Path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The document of `file`, or the reason there is none.
FileStatus Load(FileServices& files, const Path& file, XmlDocument& document) {
  std::string bytes;
  if (FileStatus read = files.ReadWholeFile(file, bytes, kLargestWorkspaceFile); !read.ok()) {
    return FileStatus::Failed("Could not read " + MessageText(file) + ": " + read.error);
  }
  const std::optional<XmlProblem> problem = ReadXml(bytes, document);
  if (!problem) return {};
  return FileStatus::Failed(MessageText(file) + " is not well-formed XML (line " +
                            std::to_string(problem->line) + "): " + problem->description);
}

// The first element named `name` in `parent` (kNoParent: the root), or kNoParent.
size_t Child(const XmlDocument& document, size_t parent, std::string_view name) {
  if (parent == kNoParent && !document.elements.empty()) {
    return document.elements.front().name == name ? 0 : kNoParent;
  }
  for (size_t i = parent + 1; i < document.elements.size(); ++i) {
    if (document.elements[i].parent == parent && document.elements[i].name == name) return i;
  }
  return kNoParent;
}

// The values of the attribute `attribute` of the elements named `name` in `parent`, in order.
std::vector<std::string_view> ChildAttributes(const XmlDocument& document, size_t parent,
                                              std::string_view name, std::string_view attribute) {
  std::vector<std::string_view> values;
  if (parent == kNoParent) return values;
  for (size_t i = parent + 1; i < document.elements.size(); ++i) {
    const XmlElement& element = document.elements[i];
    if (element.parent != parent || element.name != name) continue;
    for (const auto& [key, value] : element.attributes) {
      if (key == attribute) {
        values.push_back(value);
        break;
      }
    }
  }
  return values;
}

// A path as a project file writes it (backslashes, relative to `base`) as a
// path of this system, made plain ("a/../b" is "b").
Path ProjectPath(const Path& base, std::string_view text) {
  std::string local(text);
#ifndef _WIN32
  std::replace(local.begin(), local.end(), '\\', '/');
#endif
  Path path(std::u8string(local.begin(), local.end()));
  if (!path.is_absolute()) path = base / path;
  path = path.lexically_normal();
  if (!path.empty() && path.filename().empty()) path = path.parent_path();  // a final separator
  return path.empty() ? Path(".") : path;
}

// The project at `relative` (to the workspace folder), or the reason it cannot be read.
FileStatus ReadProject(FileServices& files, const Path& folder, const Path& relative,
                       ProjectLibraries& project) {
  const Path file = folder / relative;
  XmlDocument document;
  if (FileStatus loaded = Load(files, file, document); !loaded.ok()) return loaded;
  const size_t root = Child(document, kNoParent, "Project");
  if (root == kNoParent) {
    return FileStatus::Failed(MessageText(file) +
                              " is not a PowerBuilder project (no <Project> element)");
  }
  project.name = Utf8Name(relative.stem());
  for (const std::string_view text :
       ChildAttributes(document, Child(document, root, "Libraries"), "Library", "Path")) {
    if (text.empty()) continue;
    project.libraries.push_back(ProjectPath(relative.parent_path(), text));
  }
  if (project.libraries.empty()) {
    return FileStatus::Failed("The project " + MessageText(file) + " names no library");
  }
  return {};
}

}  // namespace

Workspace ReadWorkspace(FileServices& files, const Path& file, const std::string& project) {
  Workspace workspace;
  workspace.folder = file.parent_path().empty() ? Path(".") : file.parent_path();
  std::vector<Path> project_files;  // relative to the folder
  if (EndsWithIgnoringCase(Utf8Name(file.filename()), ".pbproj")) {
    project_files.push_back(file.filename());
  } else {
    XmlDocument document;
    workspace.status = Load(files, file, document);
    if (!workspace.status.ok()) return workspace;
    const size_t solution = Child(document, kNoParent, "Solution");
    if (solution == kNoParent) {
      workspace.status = FileStatus::Failed(
          MessageText(file) + " is not a PowerBuilder solution (no <Solution> element)");
      return workspace;
    }
    for (const std::string_view text :
         ChildAttributes(document, Child(document, solution, "Projects"), "Project", "Path")) {
      if (!text.empty()) project_files.push_back(ProjectPath({}, text));
    }
  }
  std::vector<std::string> names;
  for (const Path& relative : project_files) {
    const std::string name = Utf8Name(relative.stem());
    names.push_back(name);
    if (!project.empty() && !EqualIgnoringCase(name, project)) continue;
    ProjectLibraries read;
    workspace.status = ReadProject(files, workspace.folder, relative, read);
    if (!workspace.status.ok()) {
      workspace.projects.clear();
      return workspace;
    }
    workspace.projects.push_back(std::move(read));
  }
  if (workspace.projects.empty()) {
    std::string known;
    for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
    workspace.status =
        FileStatus::Failed(project.empty() ? MessageText(file) + " names no project"
                                           : MessageText(file) + " has no project " + project +
                                                 (known.empty() ? "" : " (it has " + known + ")"));
  }
  return workspace;
}

}  // namespace colvane
