// Resizing a picture to the size it is shown at. User-interface thread.
#pragma once

class QImage;

class ResizeSTDPIC {
 public:
  // Replaces the picture by a copy of the given pixel size, the whole picture stretched into
  // it. A picture with transparent parts (an icon) keeps them; a plain bitmap stays opaque.
  // An empty picture or a width or height of 0 or below gives false and leaves the picture as
  // it was; a copy that cannot be made gives false and leaves no picture.
  static bool ResizePicture(QImage& picture, int widthPx, int heightPx);
};
