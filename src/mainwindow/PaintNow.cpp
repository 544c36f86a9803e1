// Painting at once outside the event loop. User-interface thread.
#include "mainwindow/PaintNow.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

void PaintNow(QWidget& widget) {
  QWidget* window = widget.window();
  if (!window->isVisible()) return;
  const QWindow* handle = window->windowHandle();
  // The turn limit bounds the wait: a window still not exposed after 50 turns gets its repaint
  // call anyway. Without a native handle the loop is skipped.
  for (int turns = 0; handle && !handle->isExposed() && turns < 50; ++turns)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 10);
  widget.repaint();
}
