// The karaoke monitor as the song loaders and players reach it in an installed program with its
// main window: a CD+G song's frame shown over an empty back buffer, a song's own picture or the
// monitor's background picture, a text song on the monitor's stand, and the idle look a stop
// brings back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QTextBrowser>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/ViewFlags.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "app/ShortcutKeyTable.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/KarMonitor.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"

namespace {

using Columns = SongRows::Columns;

// A tick per millisecond: syllables from 100 ms, a note held to 5,000 ms keeps the song going.
std::string LyricSong() {
  SmfBuilder s(0, 500);
  s.Lyric(100, "Hel").Lyric(100, "lo ").Lyric(100, "/world");
  s.NoteOn(0, 1, 60, 90).NoteOff(4700, 1, 60);
  return s.Bytes();
}

// Three packets per 10 ms: colour 1 set to pure red, then the whole screen preset to it.
std::string RedCdgScreen() {
  std::array<char, 24> colours{}, preset{};
  colours[0] = preset[0] = 0x09;
  colours[1] = 30;  // load colours 0..7
  colours[4 + 2] = char(15 << 2);  // colour 1: red 15, green 0
  colours[4 + 3] = 0;              // blue 0
  preset[1] = 1;                   // memory preset
  preset[4] = 1;
  std::string bytes(colours.begin(), colours.end());
  bytes += std::string(preset.begin(), preset.end());
  return bytes + std::string(24 * 60, '\0');
}

// A 1-by-1 GIF whose one pixel has the colour; Qt reads GIF but does not write it.
std::string OnePixelGif(QColor c) {
  std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  gif += char(c.red());
  gif += char(c.green());
  gif += char(c.blue());
  gif += std::string("\x00\x00\x00", 3);
  gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
  gif += std::string("\x02\x02\x44\x01\x00\x3B", 6);
  return gif;
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

// The installed program with its main window and its working song database, the karaoke
// monitor shown as the menu shows it and its timer run once, so the program counts it shown.
class MonitorThroughLoaders : public SongFixture {
 protected:
  MonitorThroughLoaders() {
    S().Autostart = 0;
    S().DelayMS = 0;
    S().SysExSleep = 5;
    S().BattuteMetronomo = 0;
    S().CDGOffSet = 0;
    S().TxtKmon = true;
    S().FixedKmon = false;
    app().mainw();
    rows_ = std::make_unique<SongRows>(app());
    app().browseW().KaraMon_Click();
    Mon().RSTimer1_Tick();
    EXPECT_TRUE(app().viewFlags().monitorShown);
    ClearSent();
  }

  KarMonitor& Mon() { return app().karMonitor(); }
  Mainw& W() { return app().mainw(); }

  // The song given a row of its own and loaded from the list as the grid loads it.
  void LoadFromList(const std::string& path, const std::string& type, const Columns& columns = {}) {
    Columns row = {{"Type", type}};
    row.insert(row.end(), columns.begin(), columns.end());
    const int32_t id = rows_->Add(row);
    ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{"Listed", path, type, id, 0, ""})) << path;
  }
  // Loaded, started with the Play button, and `ticks` display ticks of 100 ms run.
  void Play(const std::string& path, const Columns& columns = {}, int ticks = 2) {
    LoadFromList(path, "KAR", columns);
    W().vbkPLAY_Click();
    for (int t = 0; t < ticks; ++t) {
      Tick(10);
      W().TimerLed_Tick();
    }
  }
  // A picture file of one colour, 40 by 30, in the format its name ends in.
  std::string PictureFile(const std::string& name, QColor colour) {
    const std::string path = songs.file(name);
    if (name.ends_with(".gif")) {
      WriteFileBytes(path, OnePixelGif(colour));
    } else {
      QImage image(40, 30, QImage::Format_RGB32);
      image.fill(colour);
      EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
    }
    return path;
  }
  // The monitor's background: the picture stretched over the whole inner area in one colour.
  void ExpectBackground(QColor colour) {
    const QImage& p = Mon().Picture;
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p.size(), Mon().size());
    for (const QPoint at : {QPoint(0, 0), QPoint(p.width() / 2, p.height() / 2), QPoint(p.width() - 1, p.height() - 1)})
      EXPECT_TRUE(Near(p.pixelColor(at), colour)) << at.x() << "," << at.y() << " " << p.pixelColor(at).name().toStdString();
  }
  std::string StandText() { return Mon().LeggioRTF->toPlainText().toStdString(); }

 private:
  std::unique_ptr<SongRows> rows_;
};

TEST_F(MonitorThroughLoaders, ACdgSongShowsItsFrameAndDrawsNoLyrics) {
  const std::string song = Song("duet.kar", LyricSong());
  WriteFileBytes(songs.file("duet.cdg"), RedCdgScreen());
  // Both as another song left them: the layouts' opening steps set them.
  Mon().PictureVideo->show();
  Mon().ImageCDG.visible = false;
  Play(song);
  ASSERT_TRUE(app().cdg().SongHasCdg);
  EXPECT_TRUE(Mon().ImageLogo->isHidden());
  EXPECT_TRUE(Mon().PictureVideo->isHidden());
  EXPECT_TRUE(Mon().ImageCDG.visible);
  ASSERT_FALSE(Mon().CdgFrame.isNull());
  EXPECT_EQ(Mon().CdgFrame, app().cdg().Frame());
  const QImage& frame = Mon().CdgFrame;
  const QRgb centre = frame.pixel(frame.width() / 2, frame.height() / 2);
  EXPECT_TRUE(qRed(centre) > 0 && qGreen(centre) == 0 && qBlue(centre) == 0)
      << "the decoded red preset reached the monitor: " << QColor(centre).name().toStdString();
  const QImage& lyrics = Mon().renderer().canvas().Image();
  int drawn = 0;
  for (int y = 0; y < lyrics.height(); ++y)
    for (int x = 0; x < lyrics.width(); ++x) drawn += qAlpha(lyrics.pixel(x, y)) != 0;
  EXPECT_EQ(drawn, 0) << "the back buffer stays empty over the CD+G picture";
  EXPECT_TRUE(Mon().renderer().canvas().TakeChanged().isEmpty());
}

// The lyrics a song without CD+G left on the back buffer lie under the next song's CD+G
// picture, as drawing on the window lies under the controls on it.
TEST_F(MonitorThroughLoaders, LyricsLeftByTheSongBeforeStayUnderTheCdgPicture) {
  Play(Song("before.kar", LyricSong()), {}, 4);
  const QImage& lyrics = Mon().renderer().canvas().Image();
  int drawn = 0;
  for (int y = 0; y < lyrics.height(); ++y)
    for (int x = 0; x < lyrics.width(); ++x) drawn += qAlpha(lyrics.pixel(x, y)) != 0;
  ASSERT_GT(drawn, 0) << "the song without CD+G drew its lyrics";
  M().StopAll();

  WriteFileBytes(songs.file("duet.cdg"), RedCdgScreen());
  Play(Song("duet.kar", LyricSong()));
  ASSERT_TRUE(Mon().ImageCDG.visible);
  const QImage shown = Mon().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect cdg = Mon().ImageCDG.rect;
  const QRect seen = cdg.intersected(shown.rect());
  ASSERT_FALSE(seen.isEmpty());
  const QImage frame = Mon().CdgFrame.scaled(cdg.size()).convertToFormat(QImage::Format_RGB32);
  int differ = 0;
  for (int y = seen.top(); y <= seen.bottom(); ++y)
    for (int x = seen.left(); x <= seen.right(); ++x)
      differ += shown.pixel(x, y) != frame.pixel(x - cdg.left(), y - cdg.top());
  EXPECT_EQ(differ, 0) << "pixels over the CD+G picture that are not the picture's";
}

TEST_F(MonitorThroughLoaders, TheBackgroundIsTheSongsPictureOrTheMonitorPicture) {
  struct Case {
    const char* media;
    uint8_t mode;  // "MediaImgMode"
    bool monitorPicture;  // "ImageKar" set
    QColor expected;
  };
  const QColor own(0, 0, 255), other(0, 200, 0);
  const Case cases[] = {
      {"own.bmp", 0, false, own}, {"own.jpg", 0, false, own},  {"own.gif", 0, false, own},
      {"own.bmp", 0, true, own},  {"own.bmp", 2, true, other}, {"own.jpg", 2, true, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.media) + " mode " + std::to_string(c.mode) + (c.monitorPicture ? " ImageKar" : ""));
    S().MediaImgMode = c.mode;
    S().ImageKar = c.monitorPicture ? PictureFile("monitor.bmp", other) : "";
    Mon().Picture = QImage();
    Play(Song("pictured.kar", LyricSong()), {{"Media", PictureFile(c.media, own)}}, 1);
    ExpectBackground(c.expected);
    M().StopAll();
  }
}

TEST_F(MonitorThroughLoaders, ATextSongShowsOnTheMonitorsStandOnlyWhenAsked) {
  const std::string txt = Song("words.txt", "First verse\r\nSecond verse");
  const std::string rtf = Song("words.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}First verse\\par Second verse\\par}");
  struct Case {
    const std::string* path;
    const char* type;
    bool txtKmon;
  };
  const Case cases[] = {{&txt, "TXT", true}, {&rtf, "RTF", true}, {&txt, "TXT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.txtKmon ? " on the monitor" : " not on the monitor"));
    S().TxtKmon = c.txtKmon;
    Mon().LeggioRTF->clear();
    Mon().LeggioRTF->hide();
    LoadFromList(*c.path, c.type);
    ASSERT_FALSE(W().LeggioRTF->isHidden()) << "the main window's stand shows it";
    EXPECT_EQ(Mon().LeggioRTF->isHidden(), !c.txtKmon);
    if (c.txtKmon) {
      EXPECT_NE(StandText().find("First verse"), std::string::npos) << StandText();
      EXPECT_NE(StandText().find("Second verse"), std::string::npos) << StandText();
    }
  }
}

// A song with its own picture and its text sheet, both on the monitor, then stopped.
TEST_F(MonitorThroughLoaders, AStopBringsBackTheIdleLookUnlessTheMonitorIsFixed) {
  struct Case {
    bool fixed;  // "FixedKmon"
    bool logo, pictureKept;
  };
  const QColor own(0, 0, 255);
  for (const Case& c : {Case{false, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(c.fixed ? "fixed monitor" : "free monitor");
    S().FixedKmon = c.fixed;
    S().MediaImgMode = 0;
    const std::string sheet = Song("sheet.txt", "Sung words");
    Play(Song("staged.kar", LyricSong()), {{"Media", PictureFile("stage.bmp", own)}, {"TextFile", sheet}});
    ASSERT_FALSE(Mon().LeggioRTF->isHidden());
    ASSERT_EQ(StandText(), "Sung words");
    ASSERT_TRUE(Mon().ImageLogo->isHidden());
    const QImage playing = Mon().Picture;
    ASSERT_FALSE(playing.isNull());

    M().StopAll();
    EXPECT_TRUE(Mon().LeggioRTF->isHidden());
    EXPECT_EQ(!Mon().ImageLogo->isHidden(), c.logo);
    EXPECT_EQ(Mon().Picture.isNull(), !c.pictureKept);
    if (c.pictureKept) {
      EXPECT_EQ(Mon().Picture, playing);
    }
  }
}

// The monitor's mode items and Ctrl+W change the layout while a song plays; the next display
// tick draws the new layout whole (as a forced full redraw draws it), and "none" leaves the
// back buffer empty, whatever the layout before it drew.
TEST_F(MonitorThroughLoaders, AModeChangeDrawsTheNewLayoutWholeAtTheNextTick) {
  struct Step {
    const char* how;  // a View item, or "Ctrl+W"
    uint8_t mode;
  };
  const Step steps[] = {{"Txt2k", 2}, {"Ctrl+W", 3}, {"Ctrl+W", 4}, {"Ctrl+W", 5}, {"Ctrl+W", 1},
                        {"Txt4k", 4}, {"Txt5k", 5}, {"Txt3k", 3}, {"Txt1k", 1}};
  S().KaraokeMonitorMode = 1;
  Play(Song("sung.kar", LyricSong()), {}, 3);
  ASSERT_TRUE(W().FrameList->isHidden()) << "the mixing keys need the list hidden";
  const LyricCanvas& canvas = Mon().renderer().canvas();
  const auto inked = [&] {
    const QImage& image = canvas.Image();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
  };
  ASSERT_TRUE(inked()) << "the classic layout drew the song's line";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how + std::string(" to mode ") + std::to_string(step.mode));
    if (std::string(step.how) == "Ctrl+W") {
      W().Form_KeyDown(shortcutkeys::Letter('W'), shortcutkeys::kCtrl);
    } else {
      app().browseW().RunCommand(QString::fromLatin1(step.how), -1);
    }
    ASSERT_EQ(S().KaraokeMonitorMode, step.mode);
    W().TimerLed_Tick();
    if (step.mode == 5) {
      EXPECT_FALSE(inked());
      continue;
    }
    const QImage afterTick = canvas.Image().copy();
    EXPECT_TRUE(inked());
    Mon().renderer().LoadMonitorBackground();
    app().lyricModel().RowRedraw[0] = -1;
    Mon().renderer().RenderMonitor(step.mode);
    EXPECT_EQ(afterTick, canvas.Image()) << "the tick drew the layout as a full redraw does";
  }
}

}  // namespace
