// The lyric area on the main window: its picture follows the window's size and the layout's
// font, the karaoke mode keys show their status texts, and the ball and the chord grid row
// follow what the renderers decide.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <array>
#include <string>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "support/AppFixture.h"

namespace {

// Starts the whole program for each test, brings the main window to a known 1024 by 600 layout,
// and then drives the karaoke engine through the window. The tests write settings or the lyric
// model's fields first, call one engine or window method, and read the result back from the
// canvas, the layout rows or the window's labels. Lay calls Form_Resize itself, so the layout is
// done when it returns and no event loop has to run.
class LyricAreaWindow : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    SaveSettings([](Settings& s) {
      s.WindowMode = 0;
      s.KaraokeFont = "DejaVu Sans";
    });
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    Main().setWindowState(Qt::WindowNoState);
    Main().show();
    Lay(1024, 600);
  }
  Mainw& Main() { return app().mainw(); }
  KarEngine& Kar() { return app().karEngine(); }
  void Lay(int width, int height) {
    Main().resize(width, height);
    Main().Form_Resize();
  }
};

TEST_F(LyricAreaWindow, LayoutSizesThePictureAndLaysTheRowsForTheMainFont) {
  EXPECT_EQ(Main().LyricAreaView->geometry(), Main().rect());
  EXPECT_EQ(Kar().Canvas().Image().size(), QSize(1024, 600));
  EXPECT_EQ(Kar().Canvas().PointSize(), 36);
  EXPECT_EQ(Kar().Layout.rows[1].top, 160) << "9 rows of a 600-pixel window";
  EXPECT_EQ(Kar().Layout.rows[1].bottom, 240);
  Lay(1280, 720);
  EXPECT_EQ(Kar().Canvas().Image().size(), QSize(1280, 720));
  EXPECT_EQ(Kar().Layout.rows[1].right, 1280);
}

TEST_F(LyricAreaWindow, KaraokeModeKeysShowTheNewModesName) {
  struct Case {
    int16_t which;
    uint8_t from;
    uint8_t to;
    const char* status;
  };
  // A which of 0 steps ModalitaKaraoke and -1 steps KaraokeMonitorMode, whose texts carry the EXT
  // prefix. The steps are not plain counting: for 0 both 4 and 6 lead back to 0, while for -1 the
  // value 5 leads to 1.
  const Case cases[] = {
      {0, 0, 1, "Modern Style - 4 lines"}, {0, 2, 3, "Lectern Mode 6 Lines"}, {0, 3, 4, "No Karaoke"},
      {0, 4, 0, "Lyravox Classic"},        {0, 6, 0, "Lyravox Classic"},      {-1, 2, 3, "EXT :Reading mode 4+1"},
      {-1, 3, 4, "EXT :Karaoke Zoom Mode"}, {-1, 5, 1, "EXT :Lyravox Classic"},
  };
  for (const Case& c : cases) {
    uint8_t& mode = c.which == 0 ? S().ModalitaKaraoke : S().KaraokeMonitorMode;
    mode = c.from;
    // Cleared so that a -1 found afterwards comes from this call. Stepping the main window's mode
    // marks row 0 for redrawing; stepping the monitor's mode must leave it at 0.
    app().lyricModel().RowRedraw.fill(0);
    Main().LabelSave->hide();
    Kar().CycleKaraokeMode(c.which);
    EXPECT_EQ(mode, c.to) << c.status;
    EXPECT_EQ(Main().LabelSave->text().toStdString(), c.status);
    EXPECT_TRUE(Main().LabelSave->isVisible()) << c.status;
    EXPECT_EQ(app().lyricModel().RowRedraw[0], c.which == 0 ? -1 : 0) << c.status;
  }
}

TEST_F(LyricAreaWindow, BallSitsOverTheEndOfTheSungPart) {
  S().BallBnc = true;
  S().Modestfont = 0;
  S().ModalitaKaraoke = 0;
  Main().ImageLogo->hide();
  app().playlist().CurrentSong.kind = 1;
  LyricModel& m = app().lyricModel();
  m.Lines[0] = "Cando penso";
  m.Lines[1] = "negra sombra";
  m.RowText[0][kRowSung] = "Cando";
  m.BallSuppressed = false;
  m.PageMark = 0;
  m.RowRedraw.fill(-1);
  Kar().RenderClassic();
  // The text set in RowText[0] is placed by origins[1], so the two indexes differ by one. The ball
  // stands at that origin's x plus the width of "Cando", 20 pixels above its y.
  const TextOrigin& o = Kar().Layout.origins[1];
  EXPECT_TRUE(Main().circleText->isVisible());
  EXPECT_EQ(Main().circleText->pos(), QPoint(o.x + Kar().LyricTextWidth("Cando"), o.y - 20));
  const QColor expected = ColourOf(app().playState().BeatToggle ? S().BackText[0] : S().ColoreKaraoke[0]);
  EXPECT_EQ(Main().circleText->Fill(), expected);
  Kar().RelayoutLyricArea();
  EXPECT_FALSE(Main().circleText->isVisible()) << "hidden until a renderer places it";
}

TEST_F(LyricAreaWindow, ChordGridRowFollowsTheCurrentChord) {
  S().ChbScrll = false;
  S().Chordbarcells = 4;
  // The grid is laid out after Chordbarcells is set, so that the four items read below exist.
  Main().LayoutChordGrid();
  app().lyricModel().HasChords = true;
  app().chordTable().BarCells = {"C", "Am", "F", "G7", "", "", "", "", ""};
  // Position 6 runs past the four cells, and the current column wraps: 6 - 4 = 2.
  app().lyricModel().ChordPosition = 6;
  Kar().FillChordGridRow();
  const std::array<const char*, 4> texts{"C", "Am", "F", "G7"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Main().ChordFlex->item(0, i)->text().toStdString(), texts[size_t(i)]);
  EXPECT_EQ(Main().ChordFlex->currentColumn(), 2);
}

TEST_F(LyricAreaWindow, FontButtonsApplyTheSizePresets) {
  app().options().derived().lyricSizeStep = 1;
  Main().cmdFont1_Click();
  EXPECT_EQ(Kar().Canvas().PointSize(), 18);
  // Nothing is checked between the two clicks, so just the size after both is fixed: 36 points,
  // with a ball 24 high.
  Main().cmdFont2_Click();
  Main().cmdFont2_Click();
  EXPECT_EQ(Kar().Canvas().PointSize(), 36);
  EXPECT_EQ(Kar().Ball.height, 24);
}

}  // namespace
