// The picture level bar of the mixer's meters. User-interface thread.
#include "mainwindow/ProgressControl.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <cmath>

#include "mainwindow/Twips.h"

namespace {

// The cover moves in whole steps of a hundredth of the picture, rounded half to even.
int Step(double twips) { return int(std::nearbyint(twips / 100.0)); }

}  // namespace

// Builds the bar with its design sizes and ends by applying the upright direction, which needs the
// three children and the cover's twip values to be in place already.
ProgressControl::ProgressControl(QWidget* parent, const char* name) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  setPalette(palette);
  // Later children lie above earlier ones, so the order of creation is the stacking: picture,
  // cover, outline.
  ImageBg = new QLabel(this);
  ImageBg->setObjectName(QStringLiteral("ImageBg"));
  ImageBg->setScaledContents(true);
  Shapeover = new QFrame(this);
  Shapeover->setObjectName(QStringLiteral("Shapeover"));
  Shapeover->setStyleSheet(QStringLiteral("background: rgb(29, 29, 29); border: 1px solid rgb(29, 29, 29);"));
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setStyleSheet(QStringLiteral("background: transparent; border: 1px solid palette(window-text);"));
  // Design places, until the owner sizes the control.
  ImageBg->setGeometry(PixelsX(*this, 15), 0, PixelsX(*this, 255), PixelsY(*this, 1185));
  Shapeover->setGeometry(0, 0, PixelsX(*this, 495), PixelsY(*this, 255));
  Shape1->setGeometry(0, 0, PixelsX(*this, 270), PixelsY(*this, 960));
  // The same cover size as just drawn, kept in twips because PlaceCover works from these fields
  // and not from the widget.
  coverWidth_ = 495;
  coverHeight_ = 255;
  // As loaded: the stored direction is applied, which shows position 10.
  SetHorientation(kVertical);
}

double ProgressControl::WidthTwips() const { return width() * TwipsPerPixelX(*this); }
double ProgressControl::PictureWidthTwips() const { return ImageBg->width() * TwipsPerPixelX(*this); }
double ProgressControl::PictureHeightTwips() const { return ImageBg->height() * TwipsPerPixelY(*this); }
double ProgressControl::HeightTwips() const { return height() * TwipsPerPixelY(*this); }

void ProgressControl::SetBackPicture(const QImage& picture) {
  picture_ = picture;
  ImageBg->setPixmap(QPixmap::fromImage(picture));
}

// Position 10 is drawn but not stored, so Position() still gives the value last set.
void ProgressControl::SetHorientation(uint8_t value) {
  horientation_ = value;
  if (value == kVertical) {
    coverLeft_ = 0;
    coverHeight_ = PictureHeightTwips();
  } else if (value == kHorizontal) {
    coverTop_ = 0;
    coverWidth_ = WidthTwips();
  } else {
    return;
  }
  DrawPosition(10);
}

bool ProgressControl::SetPosition(uint8_t value) {
  position_ = value;
  return DrawPosition(value);
}

// Turns a position into the cover's length or place. Upright, a picture 1185 twips high has a step
// of 12, so position 10 leaves a cover of 12 * 90 = 1080 twips and position 100 leaves none.
bool ProgressControl::DrawPosition(int position) {
  if (horientation_ == kVertical) {
    const int height = Step(PictureHeightTwips()) * (100 - position);
    if (height < 0) return false;
    coverHeight_ = height;
  } else if (horientation_ == kHorizontal) {
    // Lying, the cover keeps its width and moves: with a step of 3, position 50 puts its left edge
    // at 150 twips. Positions above 100 only push it further right, so nothing is refused.
    coverLeft_ = double(Step(PictureWidthTwips())) * position;
  }
  PlaceCover();
  return true;
}

// Converts to pixels only here, so rounding to pixels does not build up in the stored twips.
void ProgressControl::PlaceCover() {
  Shapeover->setGeometry(PixelsX(*this, coverLeft_), PixelsY(*this, coverTop_), PixelsX(*this, coverWidth_),
                         PixelsY(*this, coverHeight_));
}

// The picture fills the control; the cover keeps its length until the next position.
void ProgressControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // In an unknown direction the picture and the cover stay as they are.
  if (horientation_ != kVertical && horientation_ != kHorizontal) {
    Shape1->resize(ImageBg->size());
    return;
  }
  // The picture is resized first, because the outline takes its size from it below.
  ImageBg->setGeometry(0, 0, width(), height());
  if (horientation_ == kVertical) {
    coverLeft_ = 0;
    // Only the side across the movement follows the control; the level itself is recomputed by
    // DrawPosition alone.
    coverWidth_ = WidthTwips();
  } else {
    coverTop_ = 0;
    coverHeight_ = HeightTwips();
  }
  Shape1->resize(ImageBg->size());
  PlaceCover();
}
