// Terminal output on POSIX and on the Windows console.
#include "cli/terminal_output.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/path_text.h"
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace colvane {

#ifdef _WIN32
namespace {

HANDLE StreamHandle(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// GetConsoleMode succeeds on console handles only, which tells a console from a file or a pipe.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void WriteText(std::FILE* stream, std::string_view text) {
  // WriteConsoleW bypasses the stream's buffer, so text already buffered must go out first or it
  // would appear after this message.
  std::fflush(stream);
  const HANDLE handle = StreamHandle(stream);
  if (IsConsole(handle)) {
    const std::wstring wide = WideFromUtf8(text);
    for (size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      // Long text goes in pieces of at most 16384 wide characters: 20000 are asked for as 16384,
      // then 3616.
      const DWORD size = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 1 << 14));
      // A call that reports success but writes nothing would repeat forever, so it ends the loop
      // as a failure does.
      if (!WriteConsoleW(handle, wide.data() + done, size, &written, nullptr) || written == 0) {
        break;
      }
      done += written;
    }
    return;
  }
  const std::string ansi = AnsiCodePageText(WideFromUtf8(text));
  std::fwrite(ansi.data(), 1, ansi.size(), stream);
  std::fflush(stream);
}

int TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(StreamHandle(stream), &info)) return 0;
  // Both window edges are inclusive: Left 0 and Right 79 make 80 columns.
  const int window = info.srWindow.Right - info.srWindow.Left + 1;
  if (window > 0 && window <= info.dwSize.X) return window;
  return info.dwSize.X > 0 ? info.dwSize.X : 0;
}
#else
void WriteText(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int TerminalColumns(std::FILE* stream) {
  struct winsize size {};
  // The call fails on a file or a pipe, which gives 0.
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
#endif

}  // namespace colvane
