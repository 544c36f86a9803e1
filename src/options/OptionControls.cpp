// The small editors of the options pages. User-interface thread.
#include "options/OptionControls.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Leaving the window (another window, a popup) is no move to another control.
bool LeavesForAControl(const QFocusEvent& event) {
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace

OptionSlider::OptionSlider(int minimum, int maximum, QWidget* parent) : SkinSlider(Qt::Horizontal, parent) {
  setRange(minimum, maximum);
}

void OptionSlider::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QSlider::mouseDoubleClickEvent(event);
  // The base handler is left out here, so the second press moves no knob; whoever hears the signal
  // sets the value.
  event->accept();
  emit ResetRequested();
}

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {}

void NumberBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The line edit selects the word first, so a listener that changes the text or selection has the
  // last say.
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (LeavesForAControl(*event)) emit Validate();
}

// Tab moves on to the next control, and so fires Validate, instead of being typed.
LinesBox::LinesBox(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

void LinesBox::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (LeavesForAControl(*event)) emit Validate();
}

// Each part must lie in 0 to 255 or it spills into the next byte: 255, 128, 0 gives 255 + 32768 =
// 33023.
int32_t ValueOfColor(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

ColorSwatch::ColorSwatch(QWidget* parent, int32_t color) : QFrame(parent), color_(color) {
  setFrameShape(QFrame::Box);
  setMinimumSize(24, 16);
}

void ColorSwatch::SetFillColor(int32_t color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent* event) {
  {
    // The block ends this painter before QFrame opens its own on the same widget.
    QPainter painter(this);
    painter.fillRect(contentsRect(), ColourOf(color_));
  }
  QFrame::paintEvent(event);
}

void ColorSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

// Unless checkable, the button ignores setChecked and Value stays 0.
PageButton::PageButton(int index, QWidget* parent) : QPushButton(parent), index_(index) { setCheckable(true); }
