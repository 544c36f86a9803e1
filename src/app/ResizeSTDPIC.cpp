// Picture resizing. User-interface thread.
#include "app/ResizeSTDPIC.h"

#include <QImage>

bool ResizeSTDPIC::ResizePicture(QImage& picture, int widthPx, int heightPx) {
  if (picture.isNull() || widthPx <= 0 || heightPx <= 0) return false;
  picture = picture.scaled(widthPx, heightPx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return !picture.isNull();
}
