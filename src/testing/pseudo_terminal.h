// A terminal for tests, on POSIX: a pseudo-terminal of a chosen width for a
// program to write to, and the screen that a terminal would show for its bytes.
#pragma once

#ifndef _WIN32
#include <string>
#include <string_view>
#include <vector>

namespace colvane {

class PseudoTerminal {
 public:
  // A pseudo-terminal of `columns` columns that passes bytes unchanged (no CR
  // added before LF). ok() tells whether it could be made.
  explicit PseudoTerminal(int columns);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return main_ >= 0 && side_ >= 0; }
  // The program's end, as a descriptor to write to or to hand a child process.
  int side() const { return side_; }
  void Resize(int columns);
  // Every byte written to the program's end so far and not read before; waits
  // up to `wait_ms` for the first one, then takes what follows without waiting.
  std::string ReadAvailable(int wait_ms = 0);

 private:
  int main_ = -1;
  int side_ = -1;
};

// The lines a terminal of `columns` columns shows after `bytes`: printable
// bytes at the cursor, wrapping at the last column; CR to the line's start;
// LF to the next line; ESC [ K wipes to the line's end; other escapes ignored.
std::vector<std::string> ScreenLines(std::string_view bytes, int columns);

}  // namespace colvane
#endif
