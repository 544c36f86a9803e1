// A level shown by uncovering a picture: the stretched back picture lies under an opaque dark
// cover that the position shrinks (upright) or slides right (lying). Sizes are in twips of the
// control, as its owners place it. User-interface thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

class QFrame;
class QLabel;

class ProgressControl : public QWidget {
 public:
  static constexpr uint8_t kVertical = 0;
  static constexpr uint8_t kHorizontal = 1;

  ProgressControl(QWidget* parent, const char* name);

  void SetBackPicture(const QImage& picture);
  QImage BackPicture() const { return picture_; }
  uint8_t Horientation() const { return horientation_; }
  // Lays the cover out for the new direction and shows position 10; other values are kept
  // and change nothing.
  void SetHorientation(uint8_t value);
  uint8_t Position() const { return position_; }
  // Upright, a position above 100 would need a negative cover: it is kept, the cover stays,
  // and false tells the caller.
  bool SetPosition(uint8_t value);

  // The cover as drawn, in twips of the control.
  double CoverHeightTwips() const { return coverHeight_; }
  double CoverLeftTwips() const { return coverLeft_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool DrawPosition(int position);
  void PlaceCover();
  double WidthTwips() const;
  double HeightTwips() const;
  double PictureWidthTwips() const;
  double PictureHeightTwips() const;

  QLabel* ImageBg;
  QFrame* Shapeover;
  QFrame* Shape1;
  QImage picture_;
  uint8_t horientation_ = kVertical;
  uint8_t position_ = 0;
  double coverLeft_ = 0, coverTop_ = 0, coverWidth_ = 0, coverHeight_ = 0;
};
