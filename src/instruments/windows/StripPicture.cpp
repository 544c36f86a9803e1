// The channel strip's pictures. User-interface thread.
#include "instruments/windows/StripPicture.h"

#include <QPaintEvent>
#include <QPainter>

// Keeps a drawing in an off-screen image and copies just the exposed part to the screen; the image
// starts black, so the opaque widget always has pixels.
StripPicture::StripPicture(int width, int height, QWidget* parent)
    : QWidget(parent), image_(width, height, QImage::Format_RGB32) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_.fill(Qt::black);
  resize(width, height);
}

void StripPicture::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect().topLeft(), image_, event->rect());
}
