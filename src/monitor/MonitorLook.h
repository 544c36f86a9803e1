// How the karaoke monitor looks, kept while its window is not there: the lyric font's name,
// the background colour, the logo and the banner the options give it. User-interface thread.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

struct MonitorLook {
  std::string FontName;
  int32_t BackColor = 0;  // a Windows colour value, red in the lowest byte
  QImage Logo;            // none when the monitor shows no logo
  QImage Banner;
  bool BannerShown = false;  // the banner's frame shows only with a picture
};
