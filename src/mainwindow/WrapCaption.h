// A push button and a check box whose caption breaks into lines between words, as the
// designs' captions do where their control is high enough for two lines. The caption stays
// the control's text; only its drawing wraps. User-interface thread.
#pragma once

#include <QCheckBox>
#include <QPushButton>

class WrapButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class WrapCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  using QCheckBox::QCheckBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The whole control answers a click, as its caption may stand on several lines.
  bool hitButton(const QPoint& pos) const override;
};
