// The karaoke monitor window: its font by its width, every area placed by the settings, the
// chord grid and its timer, the next-song label, the corner logo's room, and closing, which
// only hides it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>
#include <functional>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/KarMonitor.h"
#include "support/AppFixture.h"

namespace {

class MonitorWindow : public AppFixture {
 protected:
  MonitorWindow() {
    InstallProgramFolders();
    // The defaults are set before the main window loads; a test then changes just the settings it
    // is about.
    app().options().SetDefaultOptions();
    app().mainw();
  }
  KarMonitor& M() { return app().karMonitor(); }
  Mainw& W() { return app().mainw(); }
  // The window at an inner size, laid out.
  void SizeTo(int width, int height) {
    // Qt holds back the resize event of a window that is not shown, so the layout is called
    // directly after the new size is set.
    M().resize(width, height);
    M().Form_Resize();
  }
};

TEST_F(MonitorWindow, TheFontFollowsTheWidth) {
  S().KarMonitorFont = 40;
  // Both widths use the same setting of 40: 1,280 pixels give 42 points and half that width gives
  // 22.
  for (const auto& [width, points] : {std::pair{1280, 42}, std::pair{640, 22}}) {
    SCOPED_TRACE(width);
    SizeTo(width, 720);
    EXPECT_EQ(M().font().pointSize(), points);
    // The renderer holds its own size and line width, which must agree with the window or the text
    // would be measured for another font.
    EXPECT_EQ(M().renderer().state().BaseFontSize, points);
    EXPECT_EQ(M().renderer().state().MaxLineWidth, width);
  }
}

struct BarCase {
  // 0 keeps the bar off the monitor, 1 and 2 put it there.
  uint8_t monitorBar;
  // 0 puts the bar at the bottom edge, 1 at the top.
  uint8_t place;
  bool staff;
  bool barShown;
};

TEST_F(MonitorWindow, TheBarsStackAtTheirPlaceWithTheNextSongLabelOverTheChordGrid) {
  const BarCase cases[] = {{0, 0, false, false}, {0, 1, true, false}, {1, 0, false, true},
                           {1, 0, true, true},   {1, 1, false, true}, {2, 1, true, true}};
  for (const BarCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.monitorBar) + " " + std::to_string(c.place) + (c.staff ? " staff" : ""));
    S().MelodyBarMON = c.monitorBar;
    S().PosMelodybar = c.place;
    // What is shown is set before the layout, because the room left for the chord grid depends on
    // it.
    M().MelodyBarPICALL->setVisible(c.barShown);
    M().MidiSheetCtl1->setVisible(c.staff);
    SizeTo(1024, 600);
    const int grid = M().ChordFlex->y();
    EXPECT_EQ(M().labelTitleNext->y() + M().labelTitleNext->height(), grid) << "the label sits on the grid";
    if (c.monitorBar == 0) {
      // isHidden reads the widget's own state, so it works while the monitor window itself is not
      // on the screen. The second case enters with the staff view shown, and the layout has to
      // hide it.
      EXPECT_TRUE(M().MelodyBarPICALL->isHidden());
      EXPECT_TRUE(M().MidiSheetCtl1->isHidden());
      EXPECT_EQ(grid, 600 - M().ChordFlex->height());
    } else if (c.place == 0) {
      // Where the staff view and the bar are both shown, the grid stands above the staff view's
      // height and the bar's is not added.
      const int below = c.staff ? M().MidiSheetCtl1->height() : M().MelodyBarPICALL->height();
      EXPECT_EQ(grid, 600 - below - M().ChordFlex->height());
      EXPECT_EQ(M().MelodyBarPICALL->y(), 600 - M().MelodyBarPICALL->height());
    } else {
      // At the top both start at row 0, one over the other, and the grid drops to the bottom edge.
      EXPECT_EQ(M().MelodyBarPICALL->y(), 0);
      EXPECT_EQ(M().MidiSheetCtl1->y(), 0);
      EXPECT_EQ(grid, 600 - M().ChordFlex->height());
    }
  }
}

TEST_F(MonitorWindow, TheCornerLogoNeedsFourHundredPixels) {
  M().Logo2->show();
  SizeTo(1024, 399);
  EXPECT_TRUE(M().Logo2->isHidden());
  // The flag is 0 or -1, not 0 or 1.
  EXPECT_EQ(M().renderer().state().LogoAllowed, 0);
  // Shown again by hand, because the layout at 399 pixels hid it and a taller window does not
  // bring it back.
  M().Logo2->show();
  SizeTo(1024, 400);
  EXPECT_FALSE(M().Logo2->isHidden()) << "left as it was";
  EXPECT_EQ(M().renderer().state().LogoAllowed, -1);
}

TEST_F(MonitorWindow, WithoutABannerTheCdgPictureAndTextStandStartAtTheTop) {
  S().Banner = "/pictures/banner.png";
  M().FrameBanner->show();
  SizeTo(1200, 600);
  EXPECT_EQ(M().ImageCDG.rect.top(), 100);
  EXPECT_EQ(M().LeggioRTF->y(), 100);
  // The test clears the setting and leaves FrameBanner as it is, so the layout must give the 100
  // rows back because of the setting.
  S().Banner.clear();
  SizeTo(1200, 600);
  EXPECT_EQ(M().ImageCDG.rect.top(), 0);
  EXPECT_EQ(M().ImageCDG.rect.height(), 600);
  EXPECT_EQ(M().LeggioRTF->y(), 0);
}

TEST_F(MonitorWindow, TheChordGridSharesTheWidthAndFollowsTheChords) {
  S().Chrdbarsize = 12;
  S().Chordbarcells = 4;
  S().ChbScrll = false;
  SizeTo(1000, 600);
  QTableWidget* grid = M().ChordFlex;
  // Whole-number division: 4 + 12 + 8 makes 24 pixels.
  EXPECT_EQ(grid->height(), 12 / 3 + 12 + 8);
  ASSERT_EQ(grid->columnCount(), 4);
  // The columns share the outer width, which includes the window's frame where there is one. With
  // none, each is 1000 / 4 = 250 pixels.
  const int outer = M().frameGeometry().width();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid->columnWidth(i), qRound(outer / 4.0));
  grid->show();
  ChordTable& chords = app().chordTable();
  chords.BarCells = {"C", "G", "Am", "F", "x", "", "", "", ""};
  chords.CurrentIndex = 9;
  // The timer's handler is called directly, so the test does not wait for the timer.
  M().RSTimer1_Tick();
  EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Am"));
  EXPECT_EQ(grid->currentColumn(), 1) << "chord 9 of pages of 4";
  // Scrolling: the previous and the current chord's cells in their colours.
  S().ChbScrll = true;
  // In order: the background of the other cells, the background and the text of the current chord,
  // and the background of the previous one. Red, green and blue are equal in each, so their byte
  // order cannot affect the result.
  S().Cbrc = {0x010101, 0x020202, 0x030303, 0x040404};
  M().LayoutChordGrid();
  EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(4, 4, 4));
  EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(2, 2, 2));
  EXPECT_EQ(grid->item(0, 1)->foreground().color(), QColor(3, 3, 3));
  EXPECT_EQ(grid->item(0, 2)->background().color(), QColor(1, 1, 1));
}

TEST_F(MonitorWindow, TheNextSongLabelFollowsTheMainWindowsWithinOneTick) {
  struct LabelCase {
    const char* booked;
    bool shown;  // "showKmonpr"
    bool visible;
  };
  // STOP in the main window's label is not a song to announce, so the monitor hides its label
  // although the setting is on.
  for (const LabelCase c : {LabelCase{"Next Song", true, true}, LabelCase{"STOP", true, false},
                            LabelCase{"Next Song", false, false}}) {
    SCOPED_TRACE(c.booked);
    S().ShowKmonpr = c.shown;
    W().labelTitleNext->setText(QString::fromLatin1(c.booked));
    M().RSTimer1_Tick();
    EXPECT_EQ(!M().labelTitleNext->isHidden(), c.visible);
    // A hidden label may keep an older text, so the text is compared just when the label shows.
    if (c.visible) {
      EXPECT_EQ(M().labelTitleNext->text(), QStringLiteral("Next Song"));
    }
  }
}

TEST_F(MonitorWindow, ItsCloseButtonOnlyHidesItAndTheCommandBringsTheSameWindowBack) {
  app().browseW().KaraMon_Click();
  KarMonitor* first = &M();
  ASSERT_TRUE(first->isVisible());
  first->RSTimer1_Tick();
  // Changed before closing, so that the reopened window can be told from one with its first
  // border.
  first->ToggleBorderless();
  // The pointer is used after this, so closing must leave the object alive.
  first->close();
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(app().viewFlags().monitorShown);
  app().browseW().KaraMon_Click();
  EXPECT_EQ(&M(), first);
  EXPECT_TRUE(M().isVisible());
  EXPECT_TRUE(M().windowFlags().testFlag(Qt::FramelessWindowHint)) << "its border as it was left";
}

}  // namespace
