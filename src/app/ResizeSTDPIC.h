// Resizing a picture to the size it is shown at. User-interface thread.
#pragma once

class QImage;

class ResizeSTDPIC {
 public:
  // Replaces the picture by a copy of the given pixel size. Does nothing, and returns false,
  // for an empty picture or a width or height of 0.
  static bool ResizePicture(QImage& picture, int widthPx, int heightPx);
};
