// The small editors of the options pages: a slider with a reset gesture, a box of one number,
// the SysEx box, a colour sample and the page buttons. Each only reports what the user did;
// the options window decides what it means. User-interface thread.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <cstdint>

#include "mainwindow/SettingColour.h"
#include "mainwindow/SkinSlider.h"

// A horizontal slider whose double-click asks for its reset value instead of moving it. Its
// knob may be a skin picture.
class OptionSlider : public SkinSlider {
  Q_OBJECT

 public:
  OptionSlider(int minimum, int maximum, QWidget* parent);

 signals:
  void ResetRequested();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A box of one typed number: its double-click and the focus leaving it for another control
// of the window (not the window losing the keyboard) are reported.
class NumberBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit NumberBox(QWidget* parent);

 signals:
  void DoubleClicked();
  void Validate();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// The text box of several lines whose leaving is reported as NumberBox's is.
class LinesBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit LinesBox(QWidget* parent);

 signals:
  void Validate();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

// A filled colour sample; the colour is a Windows colour value, red in the lowest byte.
class ColorSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit ColorSwatch(QWidget* parent, int32_t color = 0);

  int32_t FillColor() const { return color_; }
  void SetFillColor(int32_t color);

 signals:
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int32_t color_;
};

// A Windows colour value from its red, green and blue; `ColourOf` goes the other way.
int32_t ValueOfColor(int red, int green, int blue);

// A page button: pressed in (1) while its page is chosen, out (0) otherwise.
class PageButton : public QPushButton {
  Q_OBJECT

 public:
  PageButton(int index, QWidget* parent);

  int Index() const { return index_; }
  int16_t Value() const { return isChecked() ? 1 : 0; }
  void SetValue(int16_t pressed) { setChecked(pressed == 1); }

 private:
  int index_;
};
