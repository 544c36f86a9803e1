// The interface pictures read from res, the background picture chosen by the settings, the
// picture the main window shows behind a loaded song, and that picture after a song is handed
// over by a later start of the program.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/ResizeSTDPIC.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A picture of one plain colour. The default of 16 by 8 pixels is far from the 400 by 300 of the
// window, so a picture that was never scaled cannot pass for one at the window's size.
QImage Filled(QColor colour, QSize size = QSize(16, 8)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class SkinPicturesTest : public WindowSong {
 protected:
  // The window gets its size here, before a test works out an expected picture, because
  // AtWindowSize asks the window for its width and height at the moment it is called.
  SkinPicturesTest() {
    W().resize(400, 300);
    S().DelayMS = 0;
    S().BattuteMetronomo = 0;
    S().MidiSwait = 0;
  }

  std::string Res(const std::string& name) { return JoinPath(app().folders().Res(), name); }
  SkinPictures& Skin() { return app().skin(); }

  // The file as the program reads it, whatever its extension says, at the window's size.
  QImage AtWindowSize(const std::string& path) {
    // The theme pictures end in .rsc, which names no image format, so the reader is told to go by
    // the bytes and to leave the extension out of it.
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    // The expected picture goes through the program's own scaler. The tests compare whole images
    // for equality, and another way of scaling could differ in single pixels.
    ResizeSTDPIC::ResizePicture(image, W().width(), W().height());
    return image;
  }

  // Selects a theme's picture as the background. ImageKar has to be empty, since a user's picture
  // that can be read comes before the theme's, and the reload comes last because it turns the
  // settings into pictures.
  void UseTheme(int theme) {
    S().UsaSfondo = true;
    S().ImageKar.clear();
    S().Theme = static_cast<uint8_t>(theme);
    app().utility().LoadSkinPictures();
  }

  // A short MIDI song of one note. No picture is put beside it, so a test that plays it can expect
  // the theme's background.
  std::string SongWithoutPicture() {
    return Song("plain.mid", SmfBuilder(0, 500).NoteOn(10, 1, 60, 90).NoteOff(500, 1, 60).Bytes());
  }
};

TEST_F(SkinPicturesTest, EveryPictureOfAnInstalledProgramIsReadFromItsContents) {
  UseTheme(5);
  const struct {
    const char* name;
    // The entries refer to the pictures in place, so nothing is copied, and the name beside each
    // one tells a failure message which picture is empty.
    const QImage& picture;
  } members[] = {
      {"KaraokeIcon", Skin().KaraokeIcon},         {"NoKaraokeIcon", Skin().NoKaraokeIcon},
      {"CdgIdlePicture", Skin().CdgIdlePicture},   {"MaximizeIcon", Skin().MaximizeIcon},
      {"WindowedIcon", Skin().WindowedIcon},       {"NotifyNewIcon", Skin().NotifyNewIcon},
      {"NotifyIdlePicture", Skin().NotifyIdlePicture}, {"NotifyNewPicture", Skin().NotifyNewPicture},
      {"LogoPicture", Skin().LogoPicture},         {"BackgroundPicture", Skin().BackgroundPicture},
      {"SliderPicture", Skin().SliderPicture},     {"SliderFocusPicture", Skin().SliderFocusPicture},
      {"ProgressBackground", Skin().ProgressBackground}, {"SecondTrackOn", Skin().SecondTrackOn},
      {"SecondTrackOff", Skin().SecondTrackOff},   {"StaffStart", Skin().StaffStart},
      {"StaffSegment", Skin().StaffSegment},
  };
  for (const auto& m : members) EXPECT_FALSE(m.picture.isNull()) << m.name;
  for (int note = 40; note <= 76; ++note) EXPECT_FALSE(Skin().NotePicture(note).isNull()) << "note " << note;
  // Every theme the options offer has its picture, and a picture it is, not a name.
  for (int theme = 0; theme <= 22; ++theme) {
    const std::string path = Res("lfs" + std::to_string(theme) + ".rsc");
    // The format is found from the file's contents. A missing or unreadable file gives an empty
    // name, which fails the check below just as a wrong format does.
    const QByteArray format = QImageReader::imageFormat(QString::fromStdString(path));
    EXPECT_TRUE(format == "jpeg" || format == "gif") << path << " reads as " << format.toStdString();
  }
}

TEST_F(SkinPicturesTest, StaffViewFindsEachNoteByItsNumber) {
  // Each note's picture is overwritten with one whose red value is the note number, so the picture
  // for note 58 has red 58. A lookup that is off by one then shows as a wrong colour. BMP keeps
  // the value exactly.
  for (int note = 40; note <= 76; ++note)
    ASSERT_TRUE(QImage(Filled(QColor(note, 0, 0))).save(QString::fromStdString(Res("note" + std::to_string(note) + ".bmp"))));
  app().utility().LoadSkinPictures();
  const struct {
    int note;
    // The cases take both ends of the range 40 to 76, a note inside it and the first note beyond
    // each end, which must give an empty picture.
    bool found;
  } cases[] = {{39, false}, {40, true}, {58, true}, {76, true}, {77, false}};
  for (const auto& c : cases) {
    const QImage& picture = Skin().NotePicture(c.note);
    // This check ends the test on a mismatch, so the pixel below is read only from a picture that
    // exists.
    ASSERT_EQ(!picture.isNull(), c.found) << "note " << c.note;
    if (c.found) {
      EXPECT_EQ(picture.pixelColor(0, 0).red(), c.note);
    }
  }
  // Comparing addresses shows that the lookup hands out the stored picture itself. The index is
  // the note less 40, so note 40 is entry 0 and note 76 is entry 36, the last of 37.
  EXPECT_EQ(&Skin().NotePicture(40), &Skin().NotePictures[0]);
  EXPECT_EQ(&Skin().NotePicture(76), &Skin().NotePictures[36]);
}

TEST_F(SkinPicturesTest, BackgroundAndBannerFollowTheSettings) {
  // The user's own pictures are PNGs under names of other formats: read by their contents.
  const std::string own = songs.file("own.gif");
  const std::string banner = songs.file("banner.jpg");
  ASSERT_TRUE(Filled(Qt::red).save(QString::fromStdString(own), "PNG"));
  ASSERT_TRUE(Filled(Qt::green, QSize(30, 6)).save(QString::fromStdString(banner), "PNG"));
  // Read without scaling, because LoadSkinPictures is expected to keep the background at its own
  // size; fitting it to the window happens later, in ShowBackgroundPicture.
  const QImage theme5 = QImage(QString::fromStdString(Res("lfs5.rsc")), "JPEG");
  ASSERT_FALSE(theme5.isNull());
  struct Case {
    const char* name;
    bool use;
    std::string imageKar, banner;
    QImage background, monitorBanner;
  };
  const std::vector<Case> cases = {
      {"no picture of the user's: the theme's", true, "", "", theme5, QImage()},
      {"the user's picture", true, own, banner, QImage(QString::fromStdString(own), "PNG"),
       QImage(QString::fromStdString(banner), "PNG")},
      {"the user's picture deleted: the theme's", true, own + ".gone", banner + ".gone", theme5, QImage()},
      {"no background wanted", false, own, banner, QImage(), QImage(QString::fromStdString(banner), "PNG")},
  };
  // The cases run on the same skin without a reset, so each load must also remove what the one
  // before left. The third case has to drop the banner of the second, and the fourth has to drop
  // the theme picture of the third.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().UsaSfondo = c.use;
    S().ImageKar = c.imageKar;
    S().Banner = c.banner;
    S().Theme = 5;
    app().utility().LoadSkinPictures();
    EXPECT_EQ(Skin().BackgroundPicture.isNull(), c.background.isNull());
    // Two empty images compare equal, so this line also holds for the case without a background.
    EXPECT_TRUE(Skin().BackgroundPicture == c.background) << "the picture at its own size";
    EXPECT_EQ(Skin().MonitorBanner.isNull(), c.monitorBanner.isNull());
    // The banner does not depend on UsaSfondo: the last case turns the background off and still
    // expects the banner.
    EXPECT_TRUE(Skin().MonitorBanner == c.monitorBanner);
  }
}

TEST_F(SkinPicturesTest, MissingOrDamagedPicturesAreEmptyAndTheProgramRunsOn) {
  // The file begins with a GIF signature, so a look at the first bytes alone would take it for a
  // picture. Decoding it must fail and leave the icon empty.
  WriteFileBytes(Res("kar.gif"), "GIF89a and then nothing of a picture");
  // An empty file for theme 3, the theme chosen below, so the background has nothing to fall back
  // on.
  WriteFileBytes(Res("lfs3.rsc"), "");
  fs::remove(Res("Log.rsc"));
  fs::remove(Res("note60.bmp"));
  fs::remove(Res("slid2.bmp"));
  S().UsaSfondo = true;
  S().ImageKar.clear();
  S().Theme = 3;
  app().utility().LoadSkinPictures();
  EXPECT_TRUE(Skin().KaraokeIcon.isNull());
  EXPECT_TRUE(Skin().LogoPicture.isNull());
  EXPECT_TRUE(Skin().NotePicture(60).isNull());
  EXPECT_TRUE(Skin().SliderFocusPicture.isNull());
  EXPECT_TRUE(Skin().BackgroundPicture.isNull());
  EXPECT_FALSE(Skin().NoKaraokeIcon.isNull()) << "the pictures around the missing ones still load";
  EXPECT_FALSE(Skin().NotePicture(61).isNull());
  // Missing pictures must not put a message in front of the user.
  EXPECT_TRUE(dialogs().shown().empty());

  // A song played over the empty background: the window just shows no picture.
  W().Logo2->show();
  app().utility().ShowBackgroundPicture();
  EXPECT_TRUE(W().Picture().isNull());
}

TEST_F(SkinPicturesTest, LoadedSongShowsItsOwnPictureOnlyWhereTheSettingsLetIt) {
  UseTheme(5);
  const std::string jpg = songs.file("stage.jpg");
  // JPEG loses detail, so the expected picture is read back from the saved file further down
  // instead of being taken from the plain red image.
  ASSERT_TRUE(Filled(Qt::red).save(QString::fromStdString(jpg), "JPG"));
  const std::string damaged = songs.file("damaged.jpg");
  WriteFileBytes(damaged, "not a picture");
  const QImage theme = AtWindowSize(Res("lfs5.rsc"));
  const QImage media = AtWindowSize(jpg);
  struct Case {
    const char* name;
    std::string mediaPath;
    bool video;
    uint8_t mode;
    // A reference to one of the two pictures made above. Both live until the test ends, so the
    // table needs no copies.
    const QImage& shown;
  };
  const std::vector<Case> cases = {
      {"picture on both displays", jpg, false, 0, media},
      {"picture on the main display only", jpg, false, 2, media},
      {"picture on the monitor only", jpg, false, 1, theme},
      {"the media is a video", jpg, true, 0, theme},
      {"the media file is gone", jpg + ".gone", false, 0, theme},
      {"the media file is no picture", damaged, false, 0, theme},
      {"no media", "", false, 0, theme},
  };
  // The visible Logo2 is what makes ShowBackgroundPicture act. The next test hides it and expects
  // the call to change nothing.
  W().Logo2->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().songSettings().MediaPath = c.mediaPath;
    app().songSettings().BackgroundVideo = c.video;
    S().MediaImgMode = c.mode;
    // The window's picture is emptied before each case. Several cases in a row expect the same
    // picture, and without this a call that did nothing would pass on the one left from the case
    // before.
    W().SetPicture(QImage());
    app().lyricModel().RowRedraw.fill(0);
    app().utility().ShowBackgroundPicture();
    EXPECT_TRUE(W().Picture() == c.shown);
    // The new picture lies behind the lyrics, so each of the four rows must go from 0 to -1, its
    // mark for being drawn again.
    for (int row = 0; row < 4; ++row) EXPECT_EQ(app().lyricModel().RowRedraw[size_t(row)], -1) << "row " << row;
  }
}

TEST_F(SkinPicturesTest, WithoutALoadedSongTheWindowKeepsItsPicture) {
  UseTheme(5);
  W().Logo2->hide();
  // Plain blue stands for whatever the window showed before. It differs from the theme's picture,
  // so a replacement would be noticed.
  const QImage before = Filled(Qt::blue);
  W().SetPicture(before);
  app().lyricModel().RowRedraw.fill(0);
  app().utility().ShowBackgroundPicture();
  EXPECT_TRUE(W().Picture() == before);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(app().lyricModel().RowRedraw[size_t(row)], 0) << "row " << row;
}

// A later start of the program hands its song to this one, which starts it at once.
TEST_F(SkinPicturesTest, SongHandedOverByALaterStartPlaysOverTheBackgroundPicture) {
  UseTheme(5);
  S().Autostart = 1;
  S().MediaImgMode = 0;
  // The first call makes this program the running instance, and it has to come before the later
  // start, which otherwise would find nobody to hand its song to.
  ASSERT_FALSE(app().receiveMessage().HandOffToRunningInstance("")) << "this is the running instance";
  const std::string song = SongWithoutPicture();

  PlatformLayers layers;
  layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
  platform::SingleInstance::Options instance;
  // Both programs use the same runtime folder, which is how the later one finds the one already
  // running.
  instance.folder = runtimeFolder();
  layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
  App later(home(), std::move(layers));
  later.SetCommandText(song);
  // StartUp returns false because the song was handed over and the later program has no reason to
  // go on.
  ASSERT_FALSE(SUB_MAIN::StartUp(later));

  // The song arrives through the event loop of the running program, so the test has to process
  // events until the timer reports that it plays.
  ASSERT_TRUE(ProcessEventsUntil([&] { return bool(app().timer().state().Running); }));
  // Asks whether the label would be visible inside its window, which does not depend on the window
  // itself being on screen.
  EXPECT_TRUE(W().Logo2->isVisibleTo(&W()));
  EXPECT_TRUE(W().Picture() == AtWindowSize(Res("lfs5.rsc"))) << "the theme's picture, not the bare window";
}

}  // namespace
