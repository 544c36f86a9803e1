// The shared user-interface pictures loaded from res. Only Utility.LoadSkinPictures fills
// them; every window reads them. User-interface thread.
#pragma once

#include <QImage>

struct SkinPictures {
  QImage MaximizeIcon;       // res/maximized.gif
  QImage LogoPicture;        // res/Log.rsc
  QImage BackgroundPicture;  // "ImageKar", else the theme picture, or empty
  QImage ProgressBarPicture; // res/mbkv.rsc, behind the level meters
};
