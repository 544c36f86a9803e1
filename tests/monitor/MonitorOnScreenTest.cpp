// What the karaoke monitor's screen shows while a demo song plays and after it, read from the
// window's own pixels, not from its back buffer: each layout's lyrics are on screen as the
// ticks draw them, and once the song stops or ends nothing of them stays around the idle logo;
// the corner logo shows the program's logo; the chord grids follow the demo song's chords.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SkinPictures.h"
#include "monitor/KarMonitor.h"
#include "support/MonitorPlay.h"

namespace {

struct Layout {
  uint8_t mode;  // "KaraokeMonitorMode"
  const char* name;
};
constexpr Layout kLayouts[] = {{1, "classic"}, {2, "modern"}, {3, "reading"}, {4, "zoom"}};

// The monitor at a size of its own on the one screen there is.
class MonitorOnScreen : public MonitorPlay {
 protected:
  void SetUp() override {
    Mon().resize(1024, 600);
    ASSERT_TRUE(ShowMonitor());
  }
};

TEST_F(MonitorOnScreen, EachLayoutShowsTheSongAndNothingOfItAfterAStopOrTheEnd) {
  for (const Layout& layout : kLayouts) {
    for (const SongStop& stop : Stops()) {
      SCOPED_TRACE(std::string(layout.name) + ", " + stop.how);
      S().KaraokeMonitorMode = layout.mode;
      PlayDemo("Frere Jacques.kar");
      for (int step = 1; step <= 10; ++step) {
        PlayOn(400);
        EXPECT_EQ(Look().stale, 0) << "after " << step * 400 << " ms: lyrics drawn but not on screen";
      }
      ASSERT_TRUE(Mon().ImageLogo->isHidden());
      ASSERT_GT(Look().drawn, 200) << "the layout's lines are on screen";

      stop.stop(*this);
      EXPECT_FALSE(Mon().ImageLogo->isHidden()) << "the idle logo is back";
      EXPECT_EQ(Look().drawn, 0) << "pixels of the song's lyrics stay around the idle logo";
      EXPECT_EQ(BackBufferPixels(), 0) << "the back buffer still holds the song's lines";
      if (HasFailure()) return;
    }
  }
}

// A monitor that keeps its picture after a song keeps none of the song's lyrics on it.
TEST_F(MonitorOnScreen, AFixedMonitorKeepsItsPictureButNotTheLyrics) {
  S().FixedKmon = true;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(0, 90, 0));
  S().ImageKar = songs.file("monitor.bmp");
  ASSERT_TRUE(picture.save(QString::fromStdString(S().ImageKar)));
  PlayDemo("Mary Had a Little Lamb.kar");
  for (int step = 0; step < 10; ++step) PlayOn(400);
  ASSERT_FALSE(Mon().Picture.isNull());
  ASSERT_GT(Look().drawn, 200);
  Stops().front().stop(*this);
  EXPECT_FALSE(Mon().Picture.isNull()) << "the picture stays";
  EXPECT_EQ(Look().drawn, 0) << "pixels of the song's lyrics stay on the picture";
}

TEST_F(MonitorOnScreen, TheCornerLogoShowsTheProgramsLogoWhileASongPlays) {
  ASSERT_FALSE(app().skin().LogoPicture.isNull()) << "the installed program's logo";
  PlayDemo("Frere Jacques.kar");
  PlayOn(400);
  ASSERT_FALSE(Mon().Logo2->isHidden()) << "a window 600 pixels high has room for it";
  const QImage screen = Screen();
  const QRect corner = Mon().Logo2->geometry().intersected(screen.rect());
  ASSERT_FALSE(corner.isEmpty());
  int logo = 0;
  for (int y = corner.top(); y <= corner.bottom(); ++y)
    for (int x = corner.left(); x <= corner.right(); ++x)
      logo += (screen.pixel(x, y) & 0xFFFFFF) != (Background(x, y) & 0xFFFFFF);
  EXPECT_GT(logo, corner.width() * corner.height() / 10) << "the corner shows the logo, not the background";
}

// The demo song's chords come after six "@" headers; the current chord (cell 1 of the
// scrolling bar) and the next one, at song times just before each change of the file (a chord
// becomes current at the first event after its time).
TEST_F(MonitorOnScreen, TheDemoStarsChordsFollowTheSongOnBothChordGrids) {
  struct Due {
    int ms;
    const char* current;
    const char* next;
  };
  const Due dues[] = {{3500, "C", "F"}, {4700, "F", "C"}, {5990, "C", "F"},
                      {7100, "F", "C"}, {8300, "C", "G7"}, {9500, "G7", "C"}};
  S().ChrdGemFrmt = true;
  S().ChbScrll = true;
  S().Chordbarcells = 4;
  app().browseW().RunCommand(QStringLiteral("PopChdBarMon"), -1);
  ASSERT_FALSE(Mon().ChordFlex->isHidden()) << "the View menu's chord bar of the monitor";
  PlayDemo("Twinkle Twinkle Little Star.kar");
  ASSERT_TRUE(app().lyricModel().HasChords);
  for (const Due& due : dues) {
    SCOPED_TRACE(std::to_string(due.ms) + " ms");
    PlayTo(due.ms);
    for (QTableWidget* grid : {Mon().ChordFlex, W().ChordFlex}) {
      const char* whose = grid == Mon().ChordFlex ? "monitor" : "main window";
      ASSERT_NE(grid->item(0, 2), nullptr) << whose;
      EXPECT_EQ(grid->item(0, 1)->text().toStdString(), due.current) << whose;
      EXPECT_EQ(grid->item(0, 2)->text().toStdString(), due.next) << whose;
    }
  }
}

// Both screens' melody bars shown from the start with their chord rows: the taller bar a
// song with chords gets leaves the monitor's chord grid above it in sight.
class MonitorChordRows : public MonitorOnScreen {
 protected:
  void SetUp() override {
    S().Stmdy = true;
    S().MelodyBarMON = 2;
    S().PosMelodybar = 0;
    S().MelodyChrd = true;
    S().ChrdGemFrmt = true;
    S().ChbScrll = true;
    MonitorOnScreen::SetUp();
  }
};

TEST_F(MonitorChordRows, TheDemoStarsChordRowsShowAndTheMonitorsGridStaysInSight) {
  app().browseW().RunCommand(QStringLiteral("PopChdBarMon"), -1);
  PlayDemo("Twinkle Twinkle Little Star.kar");
  PlayTo(3500);
  ASSERT_TRUE(W().MelodyBarPICALL->isVisible());
  ASSERT_TRUE(Mon().MelodyBarPICALL->isVisible());
  const auto chordText = [](QRgb c) { return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100; };
  // The main bar's chord rows lie above the band of the note marks, its lowest 25 pixels.
  const QImage main = ScreenOf(W());
  const QRect bar(W().MelodyBarPICALL->mapTo(&W(), QPoint(0, 0)), W().MelodyBarPICALL->size());
  const QRect rows = QRect(0, bar.top(), W().width(), bar.height() - 25).intersected(main.rect());
  int green = 0;
  for (int y = rows.top(); y <= rows.bottom(); ++y)
    for (int x = rows.left(); x <= rows.right(); ++x) green += chordText(main.pixel(x, y));
  EXPECT_GT(green, 50) << "chord names on the main window's bar";

  const QImage monitor = Screen();
  const QRect grid = Mon().ChordFlex->geometry().intersected(monitor.rect());
  const QRgb current = ColourOf(S().Cbrc[1]).rgb();
  int cell = 0;
  for (int y = grid.top(); y <= grid.bottom(); ++y)
    for (int x = grid.left(); x <= grid.right(); ++x) cell += (monitor.pixel(x, y) & 0xFFFFFF) == (current & 0xFFFFFF);
  EXPECT_GT(cell, grid.width() * grid.height() / 8) << "the current chord's cell on the monitor's screen";
  EXPECT_EQ(Mon().ChordFlex->item(0, 1)->text().toStdString(), "C");
}

}  // namespace
