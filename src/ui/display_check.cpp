// Qt reports a platform it cannot start as a fatal message and then aborts;
// the handler turns that one message into the program's own line and status.
#include "ui/display_check.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace colvane {

namespace {

constexpr const char* kNoDisplay = "colvane: no display: set DISPLAY, or use colvane-cli\n";

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

QtMessageHandler previous_handler = nullptr;

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

bool DisplayAvailable(const Environment& environment) {
  const char* platform = environment("QT_QPA_PLATFORM");
  if (Set(platform)) {
    const std::string_view name(platform);
    // "xcb", "wayland", "wayland-egl", "xcb:..." need a display; the others draw elsewhere.
    if (!name.starts_with("xcb") && !name.starts_with("wayland")) return true;
  }
  return Set(environment("DISPLAY")) || Set(environment("WAYLAND_DISPLAY"));
}

void EndQuietlyWithoutDisplay() { previous_handler = qInstallMessageHandler(HandleMessage); }

}  // namespace colvane
