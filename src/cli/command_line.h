// The arguments of a Windows command line, taken from the wide text that the
// system hands every program, so that no name is squeezed into a code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace colvane {

// The arguments after the program's name, split as Windows programs split
// them (blanks and TABs separate outside quotes; 2n backslashes before a quote
// give n and the quote opens or closes; 2n+1 give n and a quote), with one
// change: "\" before the quote that ends an argument stays a backslash. That is
// how cmd's Tab completion writes a folder, `"C:\my folder\"`, and no argument
// of this program can hold a quote.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

}  // namespace colvane
