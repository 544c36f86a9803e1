// Picture resizing. User-interface thread.
#include "app/ResizeSTDPIC.h"

#include <QImage>

bool ResizeSTDPIC::ResizePicture(QImage& picture, int widthPx, int heightPx) {
  if (picture.isNull() || widthPx <= 0 || heightPx <= 0) return false;
  const bool transparent = picture.hasAlphaChannel();
  // Smooth scaling mixes neighbouring pixels; premultiplied, a transparent pixel's colour
  // never bleeds into the opaque ones beside it.
  const QImage source =
      picture.convertToFormat(transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const QImage scaled = source.scaled(widthPx, heightPx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (scaled.isNull()) {
    picture = QImage();
    return false;
  }
  picture = transparent ? scaled.convertToFormat(QImage::Format_ARGB32) : scaled;
  return true;
}
