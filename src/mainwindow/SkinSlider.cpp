/*
 * Paints the slider's groove through the style and lays the knob picture where the handle would
 * be; while the picture is null, QSlider does all the drawing.
 */
#include "mainwindow/SkinSlider.h"

#include <QPainter>
#include <QStyleOptionSlider>

void SkinSlider::SetKnobPicture(const QImage& picture) {
  knob_ = picture;
  update();
}

void SkinSlider::paintEvent(QPaintEvent* event) {
  if (knob_.isNull()) {
    QSlider::paintEvent(event);
    return;
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  QPainter painter(this);
  // Only the groove is asked for, so the style's own handle does not show around the picture.
  option.subControls = QStyle::SC_SliderGroove;
  style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  // The picture keeps its own size, centred where the style puts the handle.
  const QSize size = knob_.size().boundedTo(rect().size());
  QRect place(QPoint(0, 0), size);
  place.moveCenter(handle.center());
  painter.drawImage(place, knob_);
}
