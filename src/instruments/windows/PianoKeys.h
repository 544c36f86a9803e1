// The keyboard view's piano: 128 keys (MIDI notes 0 to 127, 75 white), each lit or dark as
// the last key states it was given say; it fills whatever size it is given. A new set of
// states repaints only the keys that changed. User-interface thread.
#pragma once

#include <QWidget>

#include "instruments/KeyboardView.h"

class PianoKeys : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWhiteKeys = 75;

  explicit PianoKeys(QWidget* parent);

  void SetKeyStates(const keyboardview::KeyStates& states);
  const keyboardview::KeyStates& KeyStates() const { return states_; }

  static bool IsBlack(int note);
  // Where a key is drawn in the widget's pixels; a black key lies over its white neighbours.
  QRectF KeyRect(int note) const;
  // A point that shows only this key: the centre of a black key, the lower part of a white one.
  QPoint KeyPoint(int note) const;

  static QColor KeyColour(int note, bool lit);

 signals:
  void Pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  double WhiteWidth() const { return double(width()) / kWhiteKeys; }
  keyboardview::KeyStates states_{};
};
