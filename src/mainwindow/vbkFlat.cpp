// The flat button's looks, its mouse and space-bar handling and its layout by `btnType`.
// User-interface thread.
#include "mainwindow/vbkFlat.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "mainwindow/SettingColour.h"
#include "mainwindow/Twips.h"

namespace {

constexpr int kDesignWidth = 2520;  // twips
constexpr int kDesignHeight = 1035;
constexpr int kIconLeft = 915, kIconTop = 135, kIconSize = 300;
constexpr int kMargin = 45;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int kPen = 2;  // pixels

// Rounded, then halved with the fraction dropped, as the layout centres an item.
int HalfOf(double twips) { return int(std::nearbyint(twips)) / 2; }

}  // namespace

vbkFlat::vbkFlat(QWidget* parent) : QAbstractButton(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(PixelsX(*this, kDesignWidth), PixelsY(*this, kDesignHeight));
  imgIcon_ = new QLabel(this);
  imgIcon_->setObjectName(QStringLiteral("imgIcon"));
  imgIcon_->setGeometry(PixelsX(*this, kIconLeft), PixelsY(*this, kIconTop), PixelsX(*this, kIconSize),
                        PixelsY(*this, kIconSize));
  lbCaption_ = new QLabel(this);
  lbCaption_->setObjectName(QStringLiteral("lbCaption"));
  lbCaption_->setAlignment(Qt::AlignCenter);
  lbCaption_->setAttribute(Qt::WA_TranslucentBackground);
  // On a button a label would draw in the button-text colour; the caption has its own.
  lbCaption_->setForegroundRole(QPalette::WindowText);
  QFont font(QStringLiteral("Calibri"), 9, QFont::Bold);
  lbCaption_->setFont(font);
  // Moves over the icon and the caption are moves over the button.
  imgIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lbCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetCaption(QString());
  PaintPlain();
  DisableState();
}

// ---- Properties ----

void vbkFlat::SetbgColor(int32_t colour) {
  bgColor_ = colour;
  PaintPlain();
}

QString vbkFlat::Caption() const { return lbCaption_->text(); }

void vbkFlat::SetCaption(const QString& text) {
  lbCaption_->setText(text);
  const QFontMetrics metrics(lbCaption_->font());
  lbCaption_->resize(metrics.horizontalAdvance(text), metrics.height());
}

void vbkFlat::SetDisabled(bool disabled) {
  disabled_ = disabled;
  DisableState();
}

void vbkFlat::DisableState() { SetCaptionColour(disabled_ ? overColor_ : captionForeColor_); }

void vbkFlat::SetIcon(const QPixmap& picture) {
  icon_ = picture;
  imgIcon_->setPixmap(picture);
  if (!picture.isNull()) imgIcon_->resize(picture.size());
  Resize();
}

void vbkFlat::SetbtnType(int32_t type) {
  btnType_ = type;
  ApplyBtnType();
}

void vbkFlat::ApplyBtnType() {
  if (btnType_ == 0 || btnType_ == 1) imgIcon_->show();
  if (btnType_ == 0 || btnType_ == 2) lbCaption_->show();
  if (btnType_ == 2) imgIcon_->hide();
  if (btnType_ == 1) lbCaption_->hide();
  Resize();
}

// ---- Layout ----

// The widths count whether or not the item is shown.
void vbkFlat::Resize() {
  const double tx = TwipsPerPixelX(*this), ty = TwipsPerPixelY(*this);
  const double w = width() * tx, h = height() * ty;
  const double iconWidth = imgIcon_->width() * tx, captionWidth = lbCaption_->width() * tx;
  double iconLeft = 0, captionLeft = 0;
  if (btnType_ == 0) {
    iconLeft = kMargin;
    captionLeft = iconLeft + iconWidth + kMargin;
  } else {
    iconLeft = HalfOf(w - iconWidth);
    captionLeft = HalfOf(w - captionWidth);
  }
  const double iconTop = HalfOf(h - imgIcon_->height() * ty);
  const double captionTop = HalfOf(h - lbCaption_->height() * ty);
  imgIcon_->move(PixelsX(*this, iconLeft), PixelsY(*this, iconTop));
  lbCaption_->move(PixelsX(*this, captionLeft), PixelsY(*this, captionTop));
}

void vbkFlat::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  Resize();
}

// ---- Looks ----

void vbkFlat::PaintPlain() {
  surface_ = Surface{ColourOf(bgColor_), std::nullopt, ColourOf(bgColor_)};
  update();
}

void vbkFlat::PaintBordered(int32_t background, int32_t border) {
  surface_ = Surface{ColourOf(background), ColourOf(border), ColourOf(bgColor_)};
  update();
}

void vbkFlat::SetCaptionColour(int32_t colour) {
  QPalette palette = lbCaption_->palette();
  palette.setColor(QPalette::WindowText, ColourOf(colour));
  lbCaption_->setPalette(palette);
}

// Four 2-pixel lines one pixel in from the corners, then the four corner points over their
// ends; no focus mark is ever drawn.
void vbkFlat::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  painter.fillRect(rect(), surface_.background);
  if (!surface_.border) return;
  const QColor border = *surface_.border;
  painter.fillRect(1, 0, w - 2, kPen, border);
  painter.fillRect(1, h - kPen, w - 2, kPen, border);
  painter.fillRect(0, 1, kPen, h - 2, border);
  painter.fillRect(w - kPen, 1, kPen, h - 2, border);
  for (const QPoint corner : {QPoint(0, 0), QPoint(0, h - kPen), QPoint(w - kPen, 0), QPoint(w - kPen, h - kPen)})
    painter.fillRect(QRect(corner, QSize(kPen, kPen)), surface_.corners);
}

void vbkFlat::DrawEnter() {
  PaintBordered(overColor_, borderColor_);
  emit OnMouseEnter();
}

void vbkFlat::DrawLeave() {
  PaintPlain();
  SetCaptionColour(captionForeColor_);
  emit OnMouseLeave();
}

// ---- Mouse ----

// The right and bottom edges count as inside.
bool vbkFlat::Inside(const QPoint& p) const {
  return p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
}

// Outside, only a move the capture brings counts: without it the move went elsewhere.
void vbkFlat::mouseMoveEvent(QMouseEvent* event) {
  if (disabled_) return;
  if (!Inside(event->position().toPoint())) {
    if (!captured_) return;
    DrawLeave();
    captured_ = false;
  } else if (captured_) {
    emit OnMouseMove();
  } else {
    DrawEnter();
    captured_ = true;
  }
}

// Without a capture the button sees no move outside it: the pointer leaving it is that move.
void vbkFlat::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (disabled_ || !captured_) return;
  DrawLeave();
  captured_ = false;
}

void vbkFlat::mousePressEvent(QMouseEvent*) {
  if (disabled_) return;
  captured_ = true;
  PaintBordered(downColor_, downBorderColor_);
  SetCaptionColour(kWhite);
  emit OnMouseDown();
}

// A press dragged off has let the capture go: its release goes elsewhere.
void vbkFlat::mouseReleaseEvent(QMouseEvent* event) {
  if (disabled_ || !captured_) return;
  PaintBordered(overColor_, borderColor_);
  SetCaptionColour(captionForeColor_);
  emit OnMouseUp();
  if (event->button() == Qt::LeftButton) emit OnClick();
  else if (event->button() == Qt::RightButton) emit OnRightClick();
  captured_ = true;
}

// ---- Keyboard: the space bar changes the look only ----

void vbkFlat::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QAbstractButton::keyPressEvent(event);
  if (disabled_) return;
  PaintBordered(downColor_, kBlack);
  SetCaptionColour(kWhite);
}

void vbkFlat::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QAbstractButton::keyReleaseEvent(event);
  if (disabled_ || event->isAutoRepeat()) return;
  const QWidget* under = QApplication::widgetAt(QCursor::pos());
  if (under && (under == this || isAncestorOf(under)))
    PaintBordered(overColor_, borderColor_);
  else
    PaintPlain();
  SetCaptionColour(captionForeColor_);
}

void vbkFlat::focusInEvent(QFocusEvent*) {}

void vbkFlat::focusOutEvent(QFocusEvent*) {}
