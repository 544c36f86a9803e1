// Lines of the main window's bars. User-interface thread.
#include "mainwindow/MainwLine.h"

#include <QPainter>
#include <algorithm>

#include "mainwindow/Twips.h"

// Keeps a line's end points in twips and shows them as a child widget that lets the mouse through:
// each change goes through Place, which fits the widget to the bounding box, and painting draws
// one of its diagonals.
LineControl::LineControl(QWidget* parent, const char* name, QColor colour, double x1, double y1, double x2, double y2)
    : QWidget(parent), colour_(colour), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {
  setObjectName(QString::fromLatin1(name));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  Place();
}

void LineControl::SetX2(double twips) {
  x2_ = twips;
  Place();
}

void LineControl::SetY1(double twips) {
  y1_ = twips;
  Place();
}

void LineControl::SetY2(double twips) {
  y2_ = twips;
  Place();
}

void LineControl::Place() {
  const QWidget& frame = parentWidget() ? *parentWidget() : *this;
  const int left = PixelsX(frame, std::min(x1_, x2_)), right = PixelsX(frame, std::max(x1_, x2_));
  const int top = PixelsY(frame, std::min(y1_, y2_)), bottom = PixelsY(frame, std::max(y1_, y2_));
  // A level line has equal y values, so without the minimum its height would be 0 and nothing
  // would be painted.
  setGeometry(left, top, std::max(1, right - left), std::max(1, bottom - top));
  update();
}

void LineControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(colour_);
  // The box alone loses the slope: (0,10) to (20,0) gives 20 * -10 = -200, so it rises from bottom
  // left.
  const bool falling = (x2_ - x1_) * (y2_ - y1_) >= 0;
  const int w = width() - 1, h = height() - 1;
  painter.drawLine(0, falling ? 0 : h, w, falling ? h : 0);
}
