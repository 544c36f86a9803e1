// The track view's drawing and pointer. User-interface thread.
#include "editors/songeditor/TrackView.h"

#include <QMouseEvent>
#include <QPainter>

// Keeps the picture in an image of the widget's size and copies it to the screen on each paint,
// which covers the whole view, so Qt need not erase it first. When the size changes, Drawing()
// makes a new image and copies the old one to its top left corner; a smaller view loses what lies
// beyond its edges.
TrackView::TrackView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrackView::ClearDrawing() {
  if (drawing_.size() != size()) drawing_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  drawing_.fill(Background);
  update();
}

QImage& TrackView::Drawing() {
  if (drawing_.size() != size()) {
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Background);
    // The temporary painter ends with this statement, so nothing is still painting on the image
    // when it is assigned.
    QPainter(&grown).drawImage(0, 0, drawing_);
    drawing_ = grown;
  }
  return drawing_;
}

void TrackView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Drawing());
}

void TrackView::resizeEvent(QResizeEvent*) { Drawing(); }

void TrackView::mousePressEvent(QMouseEvent* event) {
  if (MouseDown) MouseDown(int(event->button()), int(event->position().x()), int(event->position().y()));
}

void TrackView::mouseMoveEvent(QMouseEvent* event) {
  if (MouseMove) MouseMove(int(event->buttons()), int(event->position().x()), int(event->position().y()));
}
