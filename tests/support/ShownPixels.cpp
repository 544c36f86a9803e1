/*
 * Reads the window's backing store as an RGB32 image, checking the paint device's type first
 * because the static cast cannot.
 */
#include "support/ShownPixels.h"

#include <QBackingStore>
#include <QWidget>

QImage ShownPixels(QWidget& window) {
  QBackingStore* store = window.backingStore();
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
  return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
}
