// RunInputGuard: while a run holds the window's thread, user input addressed
// to the window is dropped, not kept for later, so that a Start pressed during
// a run never starts a second run once the first has ended.
#pragma once

#include <QObject>

class QWidget;

namespace colvane {

class RunInputGuard : public QObject {
 public:
  // Watches every event of the application from construction to destruction.
  explicit RunInputGuard(QWidget& window);
  ~RunInputGuard() override;
  RunInputGuard(const RunInputGuard&) = delete;
  RunInputGuard& operator=(const RunInputGuard&) = delete;

  // Delivers what is still queued, so that the input that arrived during the
  // run meets the guard and not the idle window.
  void DropQueuedInput();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsInWindow(QObject* target) const;

  QWidget& window_;
};

// Events that come from the user: mouse, keys, wheel, touch, tablet, drag and drop.
bool IsUserInput(const QEvent& event);

}  // namespace colvane
