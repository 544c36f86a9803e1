// The keyboard view's piano, drawn by us. User-interface thread.
#include "instruments/windows/PianoKeys.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kBlackWidth = 0.6;    // of a white key
constexpr double kBlackHeight = 0.62;  // of the keyboard's height

// The white keys before each note's octave position, and whether the position is black.
constexpr int kWhiteBefore[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

int WhiteIndex(int note) { return note / 12 * 7 + kWhiteBefore[note % 12]; }

}  // namespace

PianoKeys::PianoKeys(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PianoKeys"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool PianoKeys::IsBlack(int note) { return kBlack[note % 12]; }

QColor PianoKeys::KeyColour(int note, bool lit) {
  if (IsBlack(note)) return lit ? QColor(214, 84, 0) : QColor(24, 24, 24);
  return lit ? QColor(255, 150, 30) : QColor(246, 246, 240);
}

QRectF PianoKeys::KeyRect(int note) const {
  const double white = WhiteWidth();
  const double left = WhiteIndex(note) * white;
  if (!IsBlack(note)) return {left, 0, white, double(height())};
  const double black = white * kBlackWidth;
  return {left - black / 2, 0, black, height() * kBlackHeight};
}

QPoint PianoKeys::KeyPoint(int note) const {
  const QRectF key = KeyRect(note);
  const double y = IsBlack(note) ? key.center().y() : height() * (1 + kBlackHeight) / 2;
  return QPoint(int(std::floor(key.center().x())), int(std::floor(y)));
}

void PianoKeys::SetKeyStates(const keyboardview::KeyStates& states) {
  // One rectangle round the changed keys: a region of many rectangles costs more to clip to
  // than the keys between them cost to paint.
  QRect changed;
  for (int note = 0; note < keyboardview::kNotes; ++note) {
    if (states[size_t(note)] == states_[size_t(note)]) continue;
    changed |= KeyRect(note).toAlignedRect();
  }
  states_ = states;
  if (!changed.isEmpty()) update(changed);
}

void PianoKeys::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QPen edge(QColor(90, 90, 90));
  for (int pass = 0; pass < 2; ++pass) {
    const bool blackPass = pass == 1;  // black keys over the white ones
    for (int note = 0; note < keyboardview::kNotes; ++note) {
      if (IsBlack(note) != blackPass) continue;
      const QRectF key = KeyRect(note);
      if (!event->rect().intersects(key.toAlignedRect())) continue;
      p.fillRect(key, KeyColour(note, states_[size_t(note)] != keyboardview::kDark));
      p.setPen(edge);
      p.drawRect(key.adjusted(0, 0, -0.5, -0.5));
    }
  }
}

void PianoKeys::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit Pressed();
}
