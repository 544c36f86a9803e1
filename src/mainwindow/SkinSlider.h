// A slider whose knob is a picture of the skin, changed by its owner (the focus look of the
// mixer's sliders). Without a picture it draws as any slider. User-interface thread.
#pragma once

#include <QImage>
#include <QSlider>

class SkinSlider : public QSlider {
  Q_OBJECT

 public:
  using QSlider::QSlider;

  void SetKnobPicture(const QImage& picture);
  const QImage& KnobPicture() const { return knob_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage knob_;
};
