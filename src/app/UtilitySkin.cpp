// Loading the shared user-interface pictures from res, and the main window's picture.
// User-interface thread.
#include <QImage>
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

namespace {

// A missing or unreadable picture leaves an empty one: the windows draw without it.
QImage PictureFrom(const std::string& path) {
  // Pictures keep their format under other extensions (.rsc): it is read from the contents.
  return QImage(QString::fromStdString(path));
}

}  // namespace

void Utility::LoadSkinPictures() {
  SkinPictures& skin = app_.skin();
  const std::string res = app_.folders().Res();
  skin.MaximizeIcon = PictureFrom(JoinPath(res, "maximized.gif"));
  skin.LogoPicture = PictureFrom(JoinPath(res, "Log.rsc"));
  skin.ProgressBarPicture = PictureFrom(JoinPath(res, "mbkv.rsc"));

  const Settings& s = app_.settings();
  skin.BackgroundPicture = QImage();
  if (s.UsaSfondo) {
    const bool ownPicture = !s.ImageKar.empty() && FileExists(s.ImageKar);
    skin.BackgroundPicture = ownPicture ? PictureFrom(s.ImageKar)
                                        : PictureFrom(JoinPath(res, "lfs" + std::to_string(s.Theme) + ".rsc"));
  }
}

// The song's media picture when it can be read and is no video, else the background picture;
// either way the lyric rows are drawn again over it.
void Utility::ShowBackgroundPicture() {
  if (!app_.MainwLoaded()) return;
  Mainw& main = app_.mainw();
  const SongSettings& song = app_.songSettings();
  const uint8_t mode = app_.settings().MediaImgMode;
  QImage picture;
  if (mode == 0 || mode == 2) {
    if (!song.BackgroundVideo && !song.MediaPath.empty() && FileExists(song.MediaPath))
      picture = PictureFrom(song.MediaPath);
    if (picture.isNull()) picture = app_.skin().BackgroundPicture;
    if (!picture.isNull() && picture.size() != main.size())
      ResizeSTDPIC::ResizePicture(picture, main.width(), main.height());
  }
  main.SetPicture(picture);
  app_.lyricModel().RowRedraw.fill(-1);
}
