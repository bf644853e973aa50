// Pseudo-terminals and a small screen model for the terminal tests.
#include "testing/pseudo_terminal.h"

#ifndef _WIN32
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace colvane {

// Opens a pair of connected terminal descriptors, one for the program under test and one from
// which the test collects its output, and replays such output into the lines a screen would show.
// A test passes what ReadAvailable returned to ScreenLines, with the same width as the terminal.
// The descriptors belong to the object and are closed with it.
PseudoTerminal::PseudoTerminal(int columns) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  if (::openpty(&main_, &side_, nullptr, nullptr, &size) != 0) {
    // Both ends become -1, which makes ok() false and keeps the destructor from closing anything.
    main_ = side_ = -1;
    return;
  }
  struct termios mode {};
  if (::tcgetattr(side_, &mode) == 0) {
    ::cfmakeraw(&mode);
    ::tcsetattr(side_, TCSANOW, &mode);
  }
}

PseudoTerminal::~PseudoTerminal() {
  if (side_ >= 0) ::close(side_);
  if (main_ >= 0) ::close(main_);
}

void PseudoTerminal::Resize(int columns) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  ::ioctl(main_, TIOCSWINSZ, &size);
}

std::string PseudoTerminal::ReadAvailable(int wait_ms) {
  std::string bytes;
  // Only the first poll waits; later rounds use 0 and stop as soon as nothing is pending.
  for (int wait = wait_ms;; wait = 0) {
    struct pollfd ready {
      main_, POLLIN, 0
    };
    if (::poll(&ready, 1, wait) <= 0 || (ready.revents & POLLIN) == 0) break;
    char chunk[4096];
    const ssize_t got = ::read(main_, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  return bytes;
}

std::vector<std::string> ScreenLines(std::string_view bytes, int columns) {
  const size_t width = static_cast<size_t>(columns);
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Skips parameters up to the final byte, so in ESC [ 2 K the K is found after the 2. A
      // sequence cut off at the end of the input is dropped.
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
      if (end < bytes.size() && bytes[end] == 'K' && lines.back().size() > column) {
        lines.back().resize(column);
      }
      i = end;
    } else {
      // Wrapping is put off until another character arrives: at width 4, "abcd" stays one line and
      // a CR still returns to its start, while "abcde" makes two.
      if (column == width) {
        lines.emplace_back();
        column = 0;
      }
      std::string& line = lines.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  // Output ending in LF leaves an empty last line, which is not reported; empty input gives no
  // lines.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace colvane
#endif
