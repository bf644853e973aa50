// The note line at the bottom right: the run's notes in the width the window
// gives it, a path shortened by its folders so that its file's name stays.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace colvane {

// The width of a text as the toolkit draws it, in the unit of the width it is fitted to.
using TextWidth = std::function<int(std::string_view utf8)>;

// `line` (UTF-8) made to fit `width`: as it is where it fits; else the
// folders inside its paths give way first, from the middle of each path out,
// each run of them becoming one "…", so that the DataWindow's and the file's
// names and the first and last folders stay longest; only then is the line cut
// at its end, with "…", never inside a character.
std::string FitNoteLine(std::string_view line, int width, const TextWidth& measure);

}  // namespace colvane
