// For the window's tests on a real X server: asks a window to close as a
// window manager does, for its title bar's close button or Alt+F4.
#pragma once

#include <QGuiApplication>
#include <QWidget>

#if COLVANE_TEST_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace colvane {

inline bool CanAskToClose() {
#if COLVANE_TEST_XCB
  return QGuiApplication::platformName() == QStringLiteral("xcb");
#else
  return false;
#endif
}

// Sends the window the WM_DELETE_WINDOW client message; Qt reads it with the
// window system's other events.
inline void AskToClose(QWidget& window) {
#if COLVANE_TEST_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* connection = x11->connection();
  auto atom = [connection](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // With no event mask the message goes to the client that made the window: this one.
  xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
#else
  (void)window;
#endif
}

}  // namespace colvane
