// A picture of the channel strip: what the strip draws into its image reaches the screen when
// the strip refreshes it, so the screen never keeps a stale drawing. User-interface thread.
#pragma once

#include <QImage>
#include <QWidget>

class StripPicture : public QWidget {
 public:
  StripPicture(int width, int height, QWidget* parent);

  // The image to draw into, as large as the picture.
  QImage& Image() { return image_; }
  // Puts the drawn image on the screen now.
  void Refresh() { repaint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};
