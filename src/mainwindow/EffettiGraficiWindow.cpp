// The main window's graphic helpers of EffettiGrafici: the window-style resets around double
// buffering and the drawing of a picture into a picture another widget shows.
// User-interface thread.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "audio/EffettiGrafici.h"

// A top-level window here has no extended style: the toolkit composes it whatever the options.
void EffettiGrafici::ClearLayeredStyle() {}

// The window's transparency is the toolkit's own compositing; nothing is set on it.
void EffettiGrafici::ApplyTransparency() {}

void EffettiGrafici::PaintPictureAt(const QImage& picture, QImage& target, int32_t x, int32_t y, QWidget* refresh,
                                    float scale) {
  if (picture.isNull() || target.isNull()) return;
  const int width = picture.width();
  const int height = int(std::lround(double(scale) * picture.height()));
  if (height <= 0 || width <= 0) return;
  {
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x, y, width, height), picture);
  }
  if (refresh) refresh->update();
}
