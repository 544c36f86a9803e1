// The shared user-interface pictures loaded from res. Only Utility.LoadSkinPictures fills
// them; every window reads them. Any of them may be empty: a window draws without it.
// User-interface thread.
#pragma once

#include <QImage>
#include <array>

struct SkinPictures {
  static constexpr int kFirstNote = 40;  // NotePictures[k] is MIDI note kFirstNote + k
  static constexpr int kLastNote = 76;

  QImage KaraokeIcon;          // res/kar.gif
  QImage NoKaraokeIcon;        // res/Nokar.gif
  QImage CdgIdlePicture;       // res/SmallLogo.gif
  QImage MaximizeIcon;         // res/maximized.gif
  QImage WindowedIcon;         // res/windowed.gif
  QImage NotifyNewIcon;        // res/notify2.rsc
  QImage NotifyIdlePicture;    // res/notify3.rsc
  QImage NotifyNewPicture;     // res/notify4.rsc
  QImage LogoPicture;          // res/Log.rsc
  QImage MonitorBanner;        // the file named by "banner"
  QImage BackgroundPicture;    // "ImageKar", else the theme picture, or empty; scaled by its callers
  QImage SliderPicture;        // res/slid1.bmp
  QImage SliderFocusPicture;   // res/slid2.bmp
  QImage ProgressBackground;   // res/mbkv.rsc, behind the level meters
  QImage SecondTrackOn;        // res/sectrack.bmp
  QImage SecondTrackOff;       // res/sectrackOff.bmp
  QImage StaffStart;           // res/shpent_1.bmp
  QImage StaffSegment;         // res/shpent_2.bmp
  std::array<QImage, kLastNote - kFirstNote + 1> NotePictures;  // res/note40.bmp .. note76.bmp

  // The picture of a MIDI note on the staff view; empty outside the notes it has.
  const QImage& NotePicture(int note) const {
    static const QImage none;
    return note >= kFirstNote && note <= kLastNote ? NotePictures[size_t(note - kFirstNote)] : none;
  }
};
