// The guard filters at the application, which sees an event before the window
// object, its widgets or their own filters do. Message boxes opened by the run
// are other windows and keep their input.
#include "ui/run_input_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace colvane {

bool IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

RunInputGuard::RunInputGuard(QWidget& window) : window_(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

RunInputGuard::~RunInputGuard() { QCoreApplication::instance()->removeEventFilter(this); }

void RunInputGuard::DropQueuedInput() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool RunInputGuard::IsInWindow(QObject* target) const {
  if (auto* widget = qobject_cast<QWidget*>(target)) return widget->window() == &window_;
  if (auto* window = qobject_cast<QWindow*>(target)) return window == window_.windowHandle();
  return false;
}

bool RunInputGuard::eventFilter(QObject* watched, QEvent* event) {
  if (IsUserInput(*event) && IsInWindow(watched)) {
    // A refused drag tells its source so; other input counts as handled.
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
      event->ignore();
    } else {
      event->accept();
    }
    return true;
  }
  return false;
}

}  // namespace colvane
