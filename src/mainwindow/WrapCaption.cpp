// Buttons whose caption wraps: the style draws the control without its text, and the text
// goes into the style's room for it, broken between words. User-interface thread.
#include "mainwindow/WrapCaption.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kWrapped = Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

void WrapButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  painter.drawItemText(room, Qt::AlignCenter | kWrapped, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_CheckBox, option);
  const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
  painter.drawItemText(room, Qt::AlignLeft | Qt::AlignVCenter | kWrapped, option.palette, isEnabled(), caption,
                       QPalette::WindowText);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }
