// Loading the shared user-interface pictures from res, and the main window's picture.
// User-interface thread.
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QString>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "songdb/SongSettings.h"

// A missing or unreadable file gives an empty picture: the windows draw without it and the
// program runs on. The format is read from the contents, so a picture keeps its format under
// another extension (.rsc) or under a wrong one.
QImage Utility::PictureFrom(const std::string& path) {
  if (path.empty()) return QImage();
  QImageReader reader(QString::fromStdString(path));
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

void Utility::LoadSkinPictures() {
  LoadSkinIcons();
  LoadBackgroundPicture();
}

void Utility::LoadSkinIcons() {
  SkinPictures& skin = app_.skin();
  const std::string res = app_.folders().Res();
  const auto fromRes = [&res](const char* name) { return PictureFrom(JoinPath(res, name)); };
  skin.KaraokeIcon = fromRes("kar.gif");
  skin.NoKaraokeIcon = fromRes("Nokar.gif");
  skin.CdgIdlePicture = fromRes("SmallLogo.gif");
  skin.MaximizeIcon = fromRes("maximized.gif");
  skin.WindowedIcon = fromRes("windowed.gif");
  skin.NotifyNewIcon = fromRes("notify2.rsc");
  skin.NotifyIdlePicture = fromRes("notify3.rsc");
  skin.NotifyNewPicture = fromRes("notify4.rsc");
  skin.LogoPicture = fromRes("Log.rsc");

  const Settings& s = app_.settings();
  skin.MonitorBanner = !s.Banner.empty() && FileExists(s.Banner) ? PictureFrom(s.Banner) : QImage();
  skin.SliderPicture = fromRes("slid1.bmp");
  skin.SliderFocusPicture = fromRes("slid2.bmp");
  skin.ProgressBackground = fromRes("mbkv.rsc");
  skin.SecondTrackOn = fromRes("sectrack.bmp");
  skin.SecondTrackOff = fromRes("sectrackOff.bmp");
  skin.StaffStart = fromRes("shpent_1.bmp");
  skin.StaffSegment = fromRes("shpent_2.bmp");
  for (int note = SkinPictures::kFirstNote; note <= SkinPictures::kLastNote; ++note)
    skin.NotePictures[size_t(note - SkinPictures::kFirstNote)] =
        PictureFrom(JoinPath(res, "note" + std::to_string(note) + ".bmp"));
}

void Utility::LoadBackgroundPicture() {
  SkinPictures& skin = app_.skin();
  const Settings& s = app_.settings();
  // Stored at its own size: its callers scale it to the main window.
  skin.BackgroundPicture = QImage();
  if (!s.UsaSfondo) return;
  const bool ownPicture = !s.ImageKar.empty() && FileExists(s.ImageKar);
  const std::string theme = JoinPath(app_.folders().Res(), "lfs" + std::to_string(s.Theme) + ".rsc");
  skin.BackgroundPicture = PictureFrom(ownPicture ? s.ImageKar : theme);
}

// Only while a song is loaded (the small logo shows): the song's own picture when it can be
// read, is no video and may show on this display, else the background picture; either way
// the lyric rows are drawn again over it.
void Utility::ShowBackgroundPicture() {
  if (!app_.MainwLoaded()) return;
  Mainw& main = app_.mainw();
  if (!main.Logo2->isVisibleTo(&main)) return;
  const SongSettings& song = app_.songSettings();
  const uint8_t mode = app_.settings().MediaImgMode;
  QImage picture;
  if ((mode == 0 || mode == 2) && !song.BackgroundVideo && FileExists(song.MediaPath))
    picture = PictureFrom(song.MediaPath);
  if (picture.isNull()) picture = app_.skin().BackgroundPicture;
  // A window resized by hand since the background was last scaled still gets it whole.
  if (!picture.isNull() && picture.size() != main.size())
    ResizeSTDPIC::ResizePicture(picture, main.width(), main.height());
  main.SetPicture(picture);
  app_.lyricModel().RowRedraw.fill(-1);
}
