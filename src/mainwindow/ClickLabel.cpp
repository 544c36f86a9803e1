// Clickable label. User-interface thread.
#include "mainwindow/ClickLabel.h"

#include <QMouseEvent>

// A click is a release over the label, so a press dragged away does nothing.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
