// The main window lays its panes out itself: quick buttons, song list and search box, chord
// grid, title bar, separator lines, display rate, high-contrast labels and the resize guard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QComboBox>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/MainwLine.h"
#include "mainwindow/ProgressControl.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SongGridView.h"
#include "support/AppFixture.h"

namespace {

// Checks where the main window puts its panes and controls, and how they look, by starting the
// whole program and reading widget geometry, fonts and painted pixels. A typical test writes
// settings, calls Lay for an exact window size and compares the result with numbers worked out
// from the sizes of the bars. Settings and widget sizes carry over from one table row to the next
// within a test, so the loops set again whatever an earlier layout may have changed. Positions are
// in pixels, while the separator lines and some settings are in twips, 15 to a pixel.
class MainWindowLayout : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    // Full screen: the program's borderless window.
    SaveSettings([](Settings& s) { s.WindowMode = 0; });
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    // Takes the window out of a maximised or full-screen state, so that the sizes Lay asks for are
    // the ones it gets.
    Main().setWindowState(Qt::WindowNoState);
    Main().show();
  }
  Mainw& Main() { return app().mainw(); }
  // A borderless window of this inner size, laid out.
  void Lay(int width, int height) {
    Main().resize(width, height);
    // Called directly, so the layout is finished when Lay returns, even when the size did not
    // change and no resize event would come.
    Main().Form_Resize();
  }
};

TEST_F(MainWindowLayout, QuickButtonsShowOnlyWhileTheyFitTheWindow) {
  struct Case {
    int width;
    size_t firstHidden;  // buttons before it shown, the rest hidden
  };
  // 1072 and 1073 stand on either side of the width where the first button fits, 1266 and 1267 on
  // either side of the sixth's. The last row goes from 1280 back to 1100, so buttons already shown
  // have to be hidden again.
  const Case cases[] = {{1024, 0}, {1072, 0}, {1073, 1}, {1266, 5}, {1267, 6}, {1280, 6}, {1100, 1}};
  for (const Case& c : cases) {
    Lay(c.width, 800);
    // isHidden reads the button's own flag, whatever the state of the frames around it.
    for (size_t i = 0; i < Main().quickIco.size(); ++i)
      EXPECT_EQ(!Main().quickIco[i]->isHidden(), i < c.firstHidden) << "width " << c.width << ", button " << i;
  }
}

TEST_F(MainWindowLayout, SongListSearchBoxAndGridByListAndSearchPlace) {
  // At 1479 x 866: status bar 53, bottom bar 55, search box 521 x 69, a list below 183 high,
  // a side list 4000 twips wide (282 pixels).
  struct Case {
    // 1 puts the list below, 0 at the left and 2 at the right.
    uint8_t pos;
    int32_t searchOnTop;
    QRect list, search;
    QSize grid;
  };
  // The list below starts at 866 - 183 = 683, and the search box stands on it at 683 - 69 = 614. A
  // side list runs from the status bar down, 866 - 53 = 813 high, and at the right starts at 1479
  // - 282 = 1197. The search box beside it stands on the bottom bar: 866 - 55 - 69 = 742. With
  // searchontop set, the box goes to 53, right under the status bar, in each place.
  const Case cases[] = {
      {1, 0, {0, 683, 1479, 183}, {0, 614, 521, 69}, {1485, 134}},
      {1, 1, {0, 683, 1479, 183}, {0, 53, 521, 69}, {1485, 134}},
      {0, 0, {0, 53, 282, 813}, {282, 742, 521, 69}, {282, 758}},
      {0, 1, {0, 53, 282, 813}, {282, 53, 521, 69}, {282, 758}},
      {2, 0, {1197, 53, 282, 813}, {0, 742, 521, 69}, {282, 758}},
      {2, 1, {1197, 53, 282, 813}, {0, 53, 521, 69}, {282, 758}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Pos Slist " << int(c.pos) << ", searchontop " << c.searchOnTop);
    S().PosSlist = c.pos;
    S().Searchontop = c.searchOnTop;
    // Set again for each case, because a layout with the list below can write SlistWidth itself,
    // and the side-list cases count on 4000.
    S().SlistWidth = 4000;
    // The list below keeps the height it comes with, so it has to be 183 beforehand; a side-list
    // layout leaves it 813 high.
    Main().FrameList->resize(Main().FrameList->width(), 183);
    // Taken before the layout, so the check below also shows that the layout changes the grid's
    // size and not its place in the frame.
    const QPoint gridPlace = Main().MSfilesGrid->pos();
    Lay(1479, 866);
    EXPECT_EQ(Main().FrameList->geometry(), c.list);
    EXPECT_EQ(Main().SearchCtl->geometry(), c.search);
    EXPECT_EQ(Main().MSfilesGrid->geometry(), QRect(gridPlace, c.grid));
  }
}

TEST_F(MainWindowLayout, OtherListPlaceLeavesListSearchBoxAndGridAlone) {
  Lay(1479, 866);
  // 3 is none of the three list places. The second layout uses another window size, so a pane that
  // still followed the window would show up as moved.
  S().PosSlist = 3;
  const QRect list = Main().FrameList->geometry(), search = Main().SearchCtl->geometry(),
              grid = Main().MSfilesGrid->geometry();
  Lay(1200, 700);
  EXPECT_EQ(Main().FrameList->geometry(), list);
  EXPECT_EQ(Main().SearchCtl->geometry(), search);
  EXPECT_EQ(Main().MSfilesGrid->geometry(), grid);
}

TEST_F(MainWindowLayout, ListBelowSetsTheColumnWidthUnlessThereAreNoColumns) {
  struct Case {
    uint8_t columns;
    int32_t slistWidth;
  };
  // The grid is 1485 pixels wide: 22275 twips.
  const Case cases[] = {{0, 1234}, {5, 4455}, {3, 7425}};
  // Five columns get 22275 / 5 = 4455 twips and three get 22275 / 3 = 7425. With no columns there
  // is nothing to divide by, and the 1234 set before the layout stays.
  for (const Case& c : cases) {
    S().PosSlist = 1;
    S().MainCols = c.columns;
    S().SlistWidth = 1234;
    Lay(1479, 866);
    EXPECT_EQ(S().SlistWidth, c.slistWidth) << int(c.columns) << " columns";
  }
}

TEST_F(MainWindowLayout, ChordGridTakesItsSizeAndColoursFromTheChordBarSettings) {
  struct Case {
    int32_t size;
    uint8_t cells;
    bool scrolling;
    int height, points;
  };
  // The font is two points below the size setting: 12 gives 10, 30 gives 28. The heights of these
  // rows fit four thirds of the size plus 8: 12 gives 16 + 8 = 24, 30 gives 40 + 8 = 48 and 9
  // gives 12 + 8 = 20.
  const Case cases[] = {{12, 6, false, 24, 10}, {12, 6, true, 24, 10}, {30, 4, true, 48, 28}, {9, 1, false, 20, 7}};
  // Four different colours, so that a cell painted from the wrong entry cannot pass by chance.
  S().Cbrc = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
  const QColor cbrc0 = ColourOf(S().Cbrc[0]), cbrc1 = ColourOf(S().Cbrc[1]), cbrc2 = ColourOf(S().Cbrc[2]),
               cbrc3 = ColourOf(S().Cbrc[3]);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", " << int(c.cells) << " cells, scrolling " << c.scrolling);
    S().Chrdbarsize = c.size;
    S().Chordbarcells = c.cells;
    S().ChbScrll = c.scrolling;
    Lay(1479, 866);
    const QTableWidget& grid = *Main().ChordFlex;
    EXPECT_EQ(grid.height(), c.height);
    EXPECT_EQ(grid.rowHeight(0), c.height);
    EXPECT_EQ(grid.font().pointSize(), c.points);
    ASSERT_EQ(grid.columnCount(), c.cells);
    EXPECT_EQ(grid.width(), 1479);
    // Equal columns that together span the window's width, to a pixel per column.
    for (int col = 0; col < c.cells; ++col) {
      EXPECT_EQ(grid.columnWidth(col), grid.columnWidth(0)) << "column " << col;
      EXPECT_EQ(grid.item(0, col)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter)) << "column " << col;
    }
    // The width seldom divides evenly: 1479 over 6 cells is 246.5, so six equal columns of 246
    // pixels make 1476, which is within the 6 allowed.
    EXPECT_NEAR(grid.columnWidth(0) * c.cells, 1479, c.cells);
    // A chord written past the laid-out cells (the setting grew before the next layout) is dropped.
    app().karEngine().Window.setChordCell(c.cells, "G7");
    // Columns count from 0, so c.cells is the first column past the end. The write must neither
    // add a column nor disturb the colours checked next.
    EXPECT_EQ(grid.columnCount(), c.cells);
    for (int col = 0; col < c.cells; ++col) {
      // While scrolling, the first two columns have fixed colours of their own and the rest keep
      // the common one. Otherwise no cell is coloured apart, and the current chord stands out
      // through the selection's highlight colour.
      QColor want = cbrc0;
      if (c.scrolling && col == 0) want = cbrc3;
      if (c.scrolling && col == 1) want = cbrc1;
      EXPECT_EQ(grid.item(0, col)->background().color(), want) << "column " << col;
    }
    if (c.scrolling) {
      EXPECT_EQ(grid.selectionMode(), QAbstractItemView::NoSelection);
      // A grid of one cell has no column 1, and item would return null for it.
      if (c.cells > 1) {
        EXPECT_EQ(grid.item(0, 1)->foreground().color(), cbrc2);
        // The marked cell is larger than its neighbours: at size 12 it has 14 points against the
        // grid's 10.
        EXPECT_EQ(grid.item(0, 1)->font().pointSize(), c.size + 2);
      }
    } else {
      EXPECT_NE(grid.selectionMode(), QAbstractItemView::NoSelection);
      EXPECT_EQ(grid.palette().color(QPalette::Highlight), cbrc2);
    }
  }
}

TEST_F(MainWindowLayout, ChordGridSitsOnTheListOrElseOnTheBottomAndMelodyBars) {
  struct Case {
    const char* name;
    bool listShown, melodyShown;
    uint8_t melodyPlace;  // 0 bottom, 1 top
    int top;              // window 1479 x 866, grid 24 high, list 183, bottom bar 55, melody bar 25 as built
  };
  // With the list shown, the grid stands on the list and the bars do not enter the sum: 866 - 24 -
  // 183 = 659. With the list hidden, it stands on the bottom bar at 787, or at 762 when a visible
  // melody bar lies at the bottom and takes another 25. A melody bar at the top or hidden takes
  // nothing.
  const Case cases[] = {
      {"list shown, melody bar at the bottom", true, true, 0, 866 - 24 - 183},
      {"list hidden, melody bar at the bottom", false, true, 0, 866 - 24 - 55 - 25},
      {"list hidden, melody bar at the top", false, true, 1, 866 - 24 - 55},
      {"list hidden, no melody bar", false, false, 0, 866 - 24 - 55},
  };
  // Size 12 makes the grid 24 pixels high, the height the expected tops are worked out with.
  S().Chrdbarsize = 12;
  S().Chordbarcells = 6;
  S().PosSlist = 1;
  for (const Case& c : cases) {
    // The list's height decides the first row's result, so it is put back to 183 before each
    // layout.
    Main().FrameList->resize(Main().FrameList->width(), 183);
    Main().FrameList->setVisible(c.listShown);
    Main().MelodyBarPICALL->setVisible(c.melodyShown);
    S().PosMelodybar = c.melodyPlace;
    Lay(1479, 866);
    EXPECT_EQ(Main().ChordFlex->y(), c.top) << c.name;
  }
}

// The edit view and the media explorer place the chord grid themselves; the panes' own showing
// keeps their flags.
TEST_F(MainWindowLayout, ChordGridStaysPutInTheEditViewAndBesideTheExplorer) {
  S().PosSlist = 1;
  Main().FrameList->hide();
  Main().MelodyBarPICALL->hide();
  ViewFlags& view = app().viewFlags();
  // Pointers to members let one loop set and clear either flag; each has to hold the grid on its
  // own.
  const std::pair<bool ViewFlags::*, const char*> holders[] = {{&ViewFlags::editView, "edit view"},
                                                               {&ViewFlags::explorerShown, "explorer"}};
  for (const auto& [flag, name] : holders) {
    // Laid out with both flags clear, so top is the ordinary place. The height then drops from 866
    // to 700, which would move the grid if the flag did not hold it.
    Lay(1479, 866);
    const int top = Main().ChordFlex->y();
    view.*flag = true;
    Lay(1479, 700);
    EXPECT_EQ(Main().ChordFlex->y(), top) << name;
    view.*flag = false;
  }
  // Once the flags are clear again, the same size moves the grid: it stands on the bottom bar, 55
  // pixels above the window's lower edge.
  Lay(1479, 700);
  EXPECT_EQ(Main().ChordFlex->y(), 700 - Main().ChordFlex->height() - 55);

  // The flags are not set by hand here: showing the pane has to raise its flag and hiding it has
  // to lower it.
  const std::pair<QWidget*, bool ViewFlags::*> panes[] = {{Main().DJControl1, &ViewFlags::djPanelShown},
                                                          {Main().ctrZodadEdudido1, &ViewFlags::drummerShown},
                                                          {Main().ctrCatalogue, &ViewFlags::catalogueShown}};
  for (const auto& [pane, flag] : panes) {
    const std::string name = pane->objectName().toStdString();
    pane->show();
    EXPECT_TRUE(view.*flag) << name;
    Main().showMinimized();
    EXPECT_TRUE(view.*flag) << name << ": minimising the window leaves the flag";
    // The window comes back first, so that the hide that follows acts on a pane that is on show.
    Main().showNormal();
    pane->hide();
    EXPECT_FALSE(view.*flag) << name;
  }
}

TEST_F(MainWindowLayout, MixerPanelRisesBy310PixelsAndComesBackDown) {
  Lay(1024, 600);
  Mainw& m = Main();
  struct Step {
    int top, height;
  };
  // The panel grows upwards: top -310 with height 910 still ends at 600, the window's lower edge.
  // Each click flips between the two states, and going through both twice shows that the height
  // does not creep. The line beside the panel follows in twips, 910 * 15 = 13650 when raised.
  const Step steps[] = {{-310, 910}, {0, 600}, {-310, 910}, {0, 600}};
  for (const Step& step : steps) {
    m.CmdFrameMixerMove->click();
    EXPECT_EQ(m.FrameMixer->y(), step.top);
    EXPECT_EQ(m.FrameMixer->height(), step.height);
    EXPECT_DOUBLE_EQ(m.Line2->Y2(), step.height * 15.0);
  }
  // Raised, the levels below the channel rows come into a low window above the bottom bar.
  m.CmdFrameMixerMove->click();
  for (QWidget* control : std::initializer_list<QWidget*>{m.SoundFrev, m.SoundFCho, m.ComboCover, m.SliderMidiVol}) {
    // The controls' own positions count from the panel's top, which is now at -310, so they are
    // mapped to the window before being compared with the bars. For example, a slider at 511 in
    // the panel and 113 high ends at 623, below a window 600 high; raised, it ends at 313, above
    // the bottom bar at 545.
    const QRect onWindow(control->mapTo(&m, QPoint(0, 0)), control->size());
    EXPECT_LE(onWindow.bottom(), m.FrameBottom->y()) << control->objectName().toStdString();
    EXPECT_GE(onWindow.top(), m.FrameStatus->height()) << control->objectName().toStdString();
  }
}

// The mixer button shows and hides the panel with the channel LEDs, and ends the channel keys.
TEST_F(MainWindowLayout, MixerButtonTogglesThePanelAndEndsTheChannelKeys) {
  Lay(1024, 600);
  Mainw& m = Main();
  ASSERT_TRUE(m.FrameMixer->isHidden());
  // The channel keys are switched on once, before the first click. That click must end them, and
  // the two that follow must leave them off.
  m.ChannelKeysMode = -1;
  m.LabelUseKey->show();
  for (const bool shown : {true, false, true}) {
    m.CheckMixer->click();
    EXPECT_EQ(m.FrameMixer->isVisible(), shown);
    EXPECT_EQ(m.CheckMixer->isChecked(), shown);
    EXPECT_EQ(m.ChannelKeysMode, 0);
    EXPECT_TRUE(m.LabelUseKey->isHidden());
  }
}

TEST_F(MainWindowLayout, TitleBarElementsKeepTheirDistancesFromTheRightEdge) {
  Lay(1300, 800);  // 19500 twips
  struct Case {
    QWidget* control;
    int left;
  };
  // Each left edge is the width less a fixed distance: 1300 - 28 = 1272 for LabelClose, then 55,
  // 73, 109 and 167 for the others.
  const Case cases[] = {{static_cast<QWidget*>(Main().LabelClose), 1272},      {Main().LabelMaximize, 1245}, {Main().Labelminimize, 1227},
                        {Main().ImageStdNotify, 1191},  {Main().LabelWatch, 1133}};
  for (const Case& c : cases) EXPECT_EQ(c.control->x(), c.left) << c.control->objectName().toStdString();
  // The message is centred across the window, at half of 1300, and the logo on both axes. Half the
  // control's width is rounded down, as the layout's whole pixels need.
  EXPECT_EQ(Main().LabelSave->x(), 650 - Main().LabelSave->width() / 2);
  EXPECT_EQ(Main().ImageLogo->pos(), QPoint(650 - Main().ImageLogo->width() / 2, 400 - Main().ImageLogo->height() / 2));
}

// From the smallest window up, the time controls end left of the watch, the right-hand title
// commands lie inside the window, none covers another, and a click on each reaches it. The time
// controls keep their design places where there is room; in 1024 pixels the slider gives up
// width and the group moves left, clear of the menu labels.
TEST_F(MainWindowLayout, TimeControlsAndTitleCommandsNeverCoverEachOther) {
  Mainw& m = Main();
  m.LabelWatch->show();  // as the load leaves it with the watch on
  struct Case {
    int width;
    QRect slider;
    int countDownLeft;
  };
  // At 1024 the slider is 60 pixels narrower, and both it and the count-down stand 59 further
  // left: 812 - 753 and 748 - 689. It then ends at 753 + 100 = 853, just short of the watch, which
  // at 167 pixels from the right edge starts at 857. From 1280 on there is room, and more width
  // changes nothing.
  const Case cases[] = {{1024, {753, 3, 100, 20}, 689}, {1280, {812, 3, 160, 20}, 748}, {1920, {812, 3, 160, 20}, 748}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width);
    Lay(c.width, 600);
    EXPECT_EQ(m.SliderTime->geometry(), c.slider);
    EXPECT_EQ(m.LabelCountDown->x(), c.countDownLeft);
    const std::vector<QWidget*> controls = {m.LabelHelp,      m.labelTime,     m.LabelCountDown, m.SliderTime,
                                            m.LabelWatch,     m.ImageStdNotify, m.Labelminimize,  m.LabelMaximize,
                                            m.LabelClose};
    for (size_t i = 0; i < controls.size(); ++i) {
      QWidget* a = controls[i];
      const std::string name = a->objectName().toStdString();
      // isVisibleTo asks whether the control would be seen if the main window is, so a hidden
      // frame between them counts as hidden.
      EXPECT_TRUE(a->isVisibleTo(&m)) << name;
      EXPECT_TRUE(QRect(0, 0, c.width, m.FrameStatus->height()).contains(a->geometry())) << name;
      // childAt gives the topmost visible child at a point, so this also finds a covering widget
      // that is not in the list. Both the point and the geometry are in FrameStatus coordinates,
      // so the controls have to be its direct children.
      EXPECT_EQ(m.FrameStatus->childAt(a->geometry().center()), a) << name << " is not what a click there reaches";
      // Starting at i + 1 compares each pair once and no control with itself.
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(a->geometry().intersects(controls[j]->geometry()))
            << name << " covers " << controls[j]->objectName().toStdString();
    }
  }
}

TEST_F(MainWindowLayout, CurrentSongFieldGrowsToTheRightEdgeButNeverShrinks) {
  struct Case {
    int fieldWidth, windowWidth, expected;
  };
  // The field starts at x 4, so reaching the right edge means a width of 1300 - 4 = 1296. What
  // decides is the field's width against the window's: 1300 is not below 1300 and stays, while
  // 1299 is below it and is set to 1296.
  const Case cases[] = {{600, 1300, 1300 - 4}, {2000, 1300, 2000}, {1300, 1300, 1300}, {1299, 1300, 1296}};
  for (const Case& c : cases) {
    Main().LbList->setGeometry(4, 28, c.fieldWidth, 20);
    Lay(c.windowWidth, 800);
    EXPECT_EQ(Main().LbList->width(), c.expected) << "field " << c.fieldWidth;
    EXPECT_EQ(Main().LabelCurrent->width(), c.expected) << "field " << c.fieldWidth;
  }
}

TEST_F(MainWindowLayout, BarsLinesAndPanesFollowTheWindowSize) {
  Lay(1100, 700);
  EXPECT_EQ(Main().FrameStatus->width(), 1100);
  EXPECT_EQ(Main().BarPic->width(), 1100);
  // The bottom bar's top is 700 - 55 = 645, and the panes that stand on it are measured from
  // there: 645 - 293 = 352 for the pane at the right and 645 - 252 = 393 for the one across the
  // full width.
  EXPECT_EQ(Main().FrameBottom->geometry(), QRect(0, 645, 1100, 55));
  EXPECT_EQ(Main().ctrZodadEdudido1->geometry(), QRect(1100 - 540, 645 - 293, 540, 293));
  EXPECT_EQ(Main().DJControl1->geometry(), QRect(0, 645 - 252, 1100, 252));
  EXPECT_EQ(Main().FrameMixer->height(), 700);
  EXPECT_EQ(Main().ImageCDG->size(), QSize(1100, 700));
  for (QWidget* right : {static_cast<QWidget*>(Main().ImageNotify), static_cast<QWidget*>(Main().FrameNotifications)})
    EXPECT_EQ(right->x() + right->width(), 1100) << right->objectName().toStdString();
  // An x of -2000 lies far outside the window, so the picture is not seen there.
  EXPECT_EQ(Main().Picture1->x(), -2000);
  EXPECT_EQ(Main().SidePaneSplit, 1);
  EXPECT_EQ(Main().ImageIndicator->x(), 1);
  // Lines take their ends in twips: 1100 pixels are 16500, and the upright line's 700 pixels are
  // 10500.
  EXPECT_DOUBLE_EQ(Main().Line1->X2(), 16500);
  EXPECT_DOUBLE_EQ(Main().Line1->Y1(), 0);
  EXPECT_DOUBLE_EQ(Main().Line8->X2(), 16500);
  EXPECT_DOUBLE_EQ(Main().Line2->Y2(), 700 * 15);
  Main().MelodyBarPICALL->show();
  // No layout runs between this resize and the check, so the line has to follow the melody bar's
  // own size.
  Main().MelodyBarPICALL->resize(Main().MelodyBarPICALL->width(), 40);
  EXPECT_DOUBLE_EQ(Main().LineMelody->Y2(), 40 * 15);
}

TEST_F(MainWindowLayout, LyricStripGoesOverTheVideoOrBelowIt) {
  struct Case {
    uint8_t place;
    int top;
  };
  // 1 puts the strip right under the status bar. 0 puts it on the bottom bar: with the strip 120
  // high that is 700 - 120 - 55 = 525. 2 leaves it where it was.
  const Case cases[] = {{1, 53}, {0, 700 - 120 - 55}, {2, 321}};
  for (const Case& c : cases) {
    // 321 is neither of the two computed places, so a strip left alone can be told from one that
    // was moved.
    Main().PictureLogVid->move(0, 321);
    S().PosTxtVid = c.place;
    Lay(1100, 700);
    EXPECT_EQ(Main().PictureLogVid->y(), c.top) << int(c.place);
  }
}

TEST_F(MainWindowLayout, ResizeWhileHeldBackMovesNothing) {
  S().PosSlist = 1;
  // With five columns a layout would write SlistWidth, so the unchanged value below shows that
  // this part was held back too.
  S().MainCols = 5;
  Lay(1479, 866);
  const std::vector<QWidget*> panes{Main().FrameStatus, Main().FrameBottom, Main().FrameList,  Main().SearchCtl,
                              Main().MSfilesGrid, Main().ChordFlex,   Main().ImageLogo,  Main().LabelClose,
                              Main().LbList,      Main().ImageCDG,    Main().FrameMixer, Main().LabelSave};
  std::vector<QRect> before;
  for (QWidget* pane : panes) before.push_back(pane->geometry());
  const int32_t slistWidth = S().SlistWidth;
  // A layout sets this to 1, so a 7 that survives shows that none ran.
  Main().SidePaneSplit = 7;
  app().browseW().NO_RESIZE_RTN = -1;
  Lay(1100, 700);
  for (size_t i = 0; i < panes.size(); ++i) EXPECT_EQ(panes[i]->geometry(), before[i]) << panes[i]->objectName().toStdString();
  EXPECT_EQ(S().SlistWidth, slistWidth);
  EXPECT_EQ(Main().SidePaneSplit, 7);
  // The command that held it back lays the window out afterwards.
  app().browseW().NO_RESIZE_RTN = 0;
  // The window already has its new size of 1100 by 700, as just the layout was held back. Running
  // it now is enough, and the bottom bar goes to 700 - 55 = 645.
  Main().Form_Resize();
  EXPECT_EQ(Main().FrameBottom->geometry(), QRect(0, 645, 1100, 55));
}

TEST_F(MainWindowLayout, DisplayRateFollowsFpsAndKeepsItForOtherValues) {
  struct Case {
    int32_t fps;
    int periodMs;
  };
  // The period doubles with each step from 0 to 3, from 50 up to 400 ms. A value outside that
  // range, negative ones included, leaves the timer as it is.
  const Case cases[] = {{0, 50}, {1, 100}, {2, 200}, {3, 400}, {7, 123}, {-1, 123}, {4, 123}};
  for (const Case& c : cases) {
    // 123 is none of the four periods, so it stays only if the call did not touch the timer.
    Main().TimerLed->setInterval(123);
    S().Fps = c.fps;
    app().utility().ApplyDisplayRate();
    EXPECT_EQ(Main().TimerLed->interval(), c.periodMs) << "Fps " << c.fps;
  }
}

// What high contrast may change in the status bar: places, visibility, fonts and colours.
std::vector<std::string> StatusBarState(const QWidget& bar) {
  std::vector<std::string> state;
  // The search goes through all levels below the bar, so controls inside nested frames are
  // recorded too. The order is the same on each call as long as no control is added or removed,
  // which lets two results be compared entry by entry.
  for (const QWidget* w : bar.findChildren<QWidget*>()) {
    const QRect g = w->geometry();
    state.push_back(w->objectName().toStdString() + " " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
                    std::to_string(g.width()) + "x" + std::to_string(g.height()) + (w->isHidden() ? " hidden " : " ") +
                    std::to_string(w->font().pointSize()) + " " + w->styleSheet().toStdString());
  }
  return state;
}

TEST_F(MainWindowLayout, HighContrastEnlargesAndWhitensTheStatusTextsOnlyWhenOn) {
  // The call with the setting off comes first, while the bar still has its ordinary look; later
  // there would be nothing to compare it with.
  S().HIContr = false;
  const auto before = StatusBarState(*Main().FrameStatus);
  app().utility().ApplyHighContrast();
  EXPECT_EQ(StatusBarState(*Main().FrameStatus), before);

  S().HIContr = true;
  // Shown beforehand, so that finding it hidden afterwards is the call's doing.
  Main().TotMillsc->show();
  app().utility().ApplyHighContrast();
  EXPECT_TRUE(Main().LabelTimeLine->isHidden());
  EXPECT_TRUE(Main().labelTime->isHidden());
  EXPECT_TRUE(Main().TotMillsc->isHidden());
  EXPECT_EQ(Main().LabelCountDown->geometry(), QRect(255, 25, 184, 27));
  EXPECT_EQ(Main().LabelCountDown->font().pointSize(), 16);
  EXPECT_EQ(Main().SliderTime->y(), 27);
  EXPECT_EQ(Main().SliderTime->height(), 23);
  EXPECT_EQ(Main().LbList->font().pointSize(), 14);
  EXPECT_EQ(Main().LabelCurrent->font().pointSize(), 14);
  EXPECT_EQ(Main().LabelTitle->font().pointSize(), 11);
  for (QLabel* label : {Main().LabelInterpreter, Main().labelTitleNext, Main().LblTempo, Main().Labeltonalita2})
    EXPECT_EQ(label->font().pointSize(), 10) << label->objectName().toStdString();
  // As painted: the field of the current-song line is black.
  Main().LbList->ensurePolished();
  // The sample is taken near the right end at half height, away from where a left-aligned text
  // begins, so it shows the field and not a letter.
  const QImage field = Main().LbList->grab().toImage();
  EXPECT_EQ(QColor(field.pixel(field.width() - 2, field.height() / 2)), QColor(Qt::black));
}

// Brightness from 0 for black to 255 for white, as the weights add up to 1. It works on the stored
// channel values; ContrastRatio uses a linear scale of its own, so the two results cannot be
// mixed.
double Luminance(QColor c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); }

TEST_F(MainWindowLayout, SongTitlesCanBeReadOnAnyListColour) {
  // The colours range from white over grey and a dark tone to black and a saturated one, so no
  // single text colour is readable on all of them. On 0x00E0E0E0, brightness 224, white letters
  // would differ by just 31, while black ones differ by 224.
  for (int32_t listColour : {0x00FFFFFF, 0x00E0E0E0, 0x00000000, 0x00402010, 0x0000FFFF}) {
    S().ListBG = listColour;
    app().options().ApplySongListLayout();
    for (QLabel* title : {Main().LabelTitle, Main().labelTitleNext}) {
      // Broad letters, so that some pixels lie wholly inside a stroke and show the text's full
      // colour.
      title->setText(QStringLiteral("MMMMMMMM"));
      const QImage shot = title->grab().toImage();
      const double field = Luminance(ColourOf(listColour));
      // The largest difference counts, because smoothed letter edges blend into the field and
      // would pull an average down.
      double strongest = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) strongest = std::max(strongest, std::abs(Luminance(shot.pixelColor(x, y)) - field));
      EXPECT_EQ(QColor(shot.pixel(shot.width() - 2, 1)), ColourOf(listColour)) << title->objectName().toStdString();
      EXPECT_GT(strongest, 150) << title->objectName().toStdString() << " on " << std::hex << listColour;
    }
  }
}

// Contrast ratio of two screen colours, 1 (alike) to 21 (black on white).
double ContrastRatio(QColor a, QColor b) {
  // The channels are first made linear with the sRGB curve, then weighted, which gives 0 for black
  // and 1 for white. The curve has a straight part below 0.04045 and a power above it.
  const auto luminance = [](QColor c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 keeps
  // the division defined for black: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The count-down keeps its yellow and its red, the status message its brown or the karaoke
// colour a save gives it; each, as painted on the window, stands on a field it can be read on.
TEST_F(MainWindowLayout, CountDownAndStatusMessageStandOnAFieldTheyCanBeReadOn) {
  Lay(1024, 600);
  Mainw& m = Main();
  // The two helpers set a colour in the two ways a label can carry one, through its palette or
  // through a style sheet, as the field behind the text has to hold for both.
  const auto paletteColour = [](QLabel* label, QColor colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
  };
  const auto styleColour = [](QLabel* label, QColor colour) {
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
  };
  struct Case {
    const char* name;
    QLabel* label;
    QColor text;
    std::function<void(QLabel*, QColor)> colour;  // none: the colour the label is built with
  };
  // The order matters for the status message: its built-in colour is checked before any style
  // sheet is put on the label, because a style sheet stays for the rows after it.
  const Case cases[] = {
      {"count-down, yellow", m.LabelCountDown, QColor(255, 255, 0), paletteColour},
      {"count-down, flashing red", m.LabelCountDown, QColor(255, 0, 0), paletteColour},
      {"status message", m.LabelSave, QColor(128, 48, 0), nullptr},
      {"status in the default karaoke colour", m.LabelSave, QColor(127, 10, 9), styleColour},
      {"status in an orange karaoke colour", m.LabelSave, QColor(254, 96, 1), styleColour},
      {"status in white", m.LabelSave, QColor(255, 255, 255), styleColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty function means that the label is left alone, and the colour check below then
    // confirms the one it was built with.
    if (c.colour) c.colour(c.label, c.text);
    c.label->setText(QStringLiteral("-88:88"));
    c.label->show();
    c.label->ensurePolished();
    EXPECT_EQ(c.label->palette().color(c.label->foregroundRole()), c.text) << "the text keeps its colour";
    // As the window paints it, with the bar or the window beneath.
    QWidget& parent = *c.label->parentWidget();
    // The parent is grabbed rather than the label, so that a label with a see-through background
    // is judged on what lies behind it.
    const QImage shot = parent.grab(c.label->geometry()).toImage();
    // The text's pixels are those in its colour; the field is what most of their box shows.
    QRect box;
    // A ratio under 1.1 counts as the text's own colour, which lets slightly blended pixels in.
    // The box grows around all of them.
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (ContrastRatio(shot.pixelColor(x, y), c.text) < 1.1) box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty()) << "the text is painted in its colour";
    // Counting by colour separates the field, one colour repeated many times, from the many
    // blended shades at the letters' edges, each of which occurs less often.
    std::map<QRgb, int> seen;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (ContrastRatio(shot.pixelColor(x, y), c.text) >= 1.1) ++seen[shot.pixel(x, y)];
    ASSERT_FALSE(seen.empty());
    const QColor field = QColor::fromRgb(
        std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first);
    // 4.5 is the usual lower limit for readable text. Red has a luminance of 0.2126, so on white
    // it reaches 1.05 / 0.2626, about 4.0, and fails, while on black 0.2626 / 0.05 gives about 5.3
    // and passes.
    EXPECT_GE(ContrastRatio(c.text, field), 4.5) << "field " << field.name().toStdString();
  }
}

TEST_F(MainWindowLayout, TextsAreMeasuredInTheMainWindow) {
  Lay(1100, 700);
  QFont font = Main().font();
  // An unusual size, so that a width measured with some other font would not match.
  font.setPointSize(31);
  Main().setFont(font);
  const std::string line = "Lyric line";
  EXPECT_EQ(app().utility().TextWidthPixels(line), QFontMetrics(font).horizontalAdvance(QString::fromStdString(line)));
  // Eighty letters at this size run past the window, and the result stops at the window's width.
  EXPECT_EQ(app().utility().TextWidthPixels(std::string(80, 'x')), 1100);
}

}  // namespace

// Every way the panes can move leaves the whole lyric page to be drawn again on a cleared area.
TEST_F(MainWindowLayout, ResizeAndActivationRedrawTheWholeLyricPage) {
  LyricModel& lyrics = app().lyricModel();
  int repaints = 0;
  // The original callback is kept and called from the counting one, so the lyric area is still
  // cleared and drawn as usual while the calls are counted.
  const auto repaint = app().karEngine().RepaintLyricArea;
  app().karEngine().RepaintLyricArea = [&] {
    ++repaints;
    repaint();
  };
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"resize", [&] { Lay(1300, 800); }},
      {"activation", [&] { Main().Form_Activate(); }},
  };
  for (const auto& [name, move] : moves) {
    // Zero means that no redraw is asked for, so each -1 found afterwards was set by the move.
    lyrics.RowRedraw.fill(0);
    repaints = 0;
    move();
    EXPECT_EQ(lyrics.RowRedraw, (std::array<int16_t, 4>{-1, -1, -1, -1})) << name;
    // The number is left open, as one move may repaint more than once; the rule is that it
    // repaints at all.
    EXPECT_GE(repaints, 1) << name;
  }
  lyrics.RowRedraw.fill(0);
  app().browseW().NO_RESIZE_RTN = -1;
  Lay(1200, 700);
  EXPECT_EQ(lyrics.RowRedraw, (std::array<int16_t, 4>{0, 0, 0, 0})) << "a held-back resize leaves the page";
  app().browseW().NO_RESIZE_RTN = 0;
}

// Every panel control is on its frame, shown or hidden as it starts; the holders' frame
// stays hidden after a layout.
TEST_F(MainWindowLayout, PanelControlsSitOnTheirFramesShownOrHidden) {
  Lay(1600, 1000);
  Mainw& m = Main();
  struct Case {
    QWidget* control;
    const char* name;
    QWidget* frame;
    bool shown;
  };
  // Each row gives a control, its object name, the parent it must have and whether its own shown
  // flag is set. The controls on FrameUnused are expected as shown even though that frame is
  // hidden, because the flag is the control's own.
  std::vector<Case> cases = {
      {m.LabelDatabase, "LabelDatabase", m.FrameStatus, true},
      {m.LabelExtra, "LabelExtra", m.FrameStatus, true},
      {m.LabelSongs, "LabelSongs", m.FrameStatus, true},
      {m.LabelHelp, "LabelHelp", m.FrameStatus, true},
      {m.LabeNotifyclose, "LabeNotifyclose", m.FrameNotifications, true},
      {m.LabelMessage, "LabelMessage", m.FrameNotifications, true},
      {m.LabelDetails, "LabelDetails", m.FrameNotifications, true},
      {m.CheckMixer, "CheckMixer", m.FrameBottom, true},
      {m.Command8, "Command8", m.FrameBottom, true},
      {m.CheckLockList, "CheckLockList", m.FrameBottom, true},
      {m.vbkMic, "vbkMic", m.FrameBottom, true},
      {m.vbkMic2, "vbkMic2", m.FrameBottom, true},
      {m.labelTonalita, "labelTonalita", m.FrameBottom, true},
      {m.LbLtempo2, "LbLtempo2", m.FrameBottom, true},
      {m.LblTempo, "LblTempo", m.FrameBottom, true},
      {m.Labeltonalita2, "Labeltonalita2", m.FrameBottom, true},
      {m.LblTempo_2, "LblTempo_2", m.FrameBottom, true},
      {m.LblTempo2_2, "LblTempo2_2", m.FrameBottom, true},
      {m.CmdSaveVirtually, "CmdSaveVirtually", m.FrameBottom, true},
      {m.TotMillsc, "TotMillsc", m.FrameBottom, true},
      {m.LabelSave, "LabelSave", &m, false},
      {m.LeggioRTF, "LeggioRTF", &m, false},
      {m.TextRS, "TextRS", m.FrameList, false},
      {m.LabelUseKey, "LabelUseKey", m.FrameMixer, false},
      {m.Label3, "Label3", m.FrameMixer, true},
      {m.Image6, "Image6", m.FrameMixer, true},
      {m.SliderAudioVol, "SliderAudioVol", m.FrameMixer, true},
      {m.SliderMidiVol, "SliderMidiVol", m.FrameMixer, true},
      {m.SliderVocalRemover, "SliderVocalRemover", m.FrameMixer, true},
      {m.Label12, "Label12", m.FrameMixer, true},
      {m.Label9, "Label9", m.FrameMixer, true},
      {m.Label2, "Label2", m.FrameMixer, true},
      {m.LabelTsig, "LabelTsig", m.FrameMixer, true},
      {m.Label4, "Label4", m.FrameMixer, true},
      {m.Audiometer, "Audiometer", m.FrameMixer, false},
      {m.CmdFrameMixerMove, "CmdFrameMixerMove", m.FrameMixer, true},
      {m.LabelBars, "LabelBars", m.FrameMixer, true},
      {m.CheckComp, "CheckComp", m.FrameMixer, true},
      {m.Label10[1], "Label10", m.FrameMixer, true},
      {m.ProgressControl1, "ProgressControl1", m.FrameMixer, true},
      {m.ProgressControl2, "ProgressControl2", m.FrameMixer, true},
      {m.Label8[0], "Label8", m.FrameMixer, true},
      {m.Label8[2], "Label8", m.FrameMixer, true},
      {m.Label8[3], "Label8", m.FrameMixer, true},
      {m.SoundFrev, "SoundFrev", m.FrameMixer, true},
      {m.SoundFCho, "SoundFCho", m.FrameMixer, true},
      {m.ComboCover, "ComboCover", m.FrameMixer, true},
      {m.ChkMetromomo, "ChkMetromomo", m.FrameUnused, true},
      {m.LabelLocators2, "LabelLocators2", m.FrameUnused, true},
      {m.LabelInterpreter, "LabelInterpreter", m.FrameUnused, true},
      {m.LabelAuthor, "LabelAuthor", m.FrameUnused, true},
      {m.CheckLock, "CheckLock", m.FrameUnused, true},
      {m.CheckLockVol, "CheckLockVol", m.FrameUnused, true},
      {m.CheckLockEq, "CheckLockEq", m.FrameUnused, true},
      {m.CheckLockCover, "CheckLockCover", m.FrameUnused, true},
  };
  // The members of a control array share one object name and are told apart by their index
  // property.
  for (QWidget* w : m.SliderEq) cases.push_back({w, "SliderEq", m.FrameMixer, true});
  for (QWidget* w : m.LabelEtCh) cases.push_back({w, "LabelEtCh", m.FrameMixer, true});
  for (QWidget* w : m.ShActiv) cases.push_back({w, "ShActiv", m.FrameMixer, true});
  for (QWidget* w : m.SliderEFXMaster) cases.push_back({w, "SliderEFXMaster", m.FrameUnused, true});
  for (QWidget* w : m.SliderEFXSecond) cases.push_back({w, "SliderEFXSecond", m.FrameUnused, true});
  for (QWidget* w : m.CheckDrum) cases.push_back({w, "CheckDrum", m.FrameUnused, true});
  for (QWidget* w : m.DevOut) cases.push_back({w, "DevOut", m.FrameUnused, true});
  for (size_t i = 0; i < m.CmdLoc1.size(); ++i) {
    // The empty name makes the loop skip the name check for these buttons; parent and shown state
    // are still checked.
    cases.push_back({m.CmdLoc1[i], "", m.FrameUnused, true});
    cases.push_back({m.CmdLoc2[i], "", m.FrameUnused, true});
  }
  for (const Case& c : cases) {
    // Stops the test with the control's name before a null pointer is used by the checks below.
    ASSERT_NE(c.control, nullptr) << c.name;
    if (*c.name) {
      EXPECT_EQ(c.control->objectName().toStdString(), c.name);
    }
    EXPECT_EQ(c.control->parentWidget(), c.frame) << c.name;
    // isHidden is used because isVisible would be false for each control on a frame that is itself
    // hidden.
    EXPECT_EQ(!c.control->isHidden(), c.shown) << c.name;
  }
  EXPECT_FALSE(m.FrameUnused->isVisible());
  EXPECT_FALSE(m.FrameMixer->isVisible());
  EXPECT_FALSE(m.FrameNotifications->isVisible());
}

// Arrays keep the indexes they are addressed by: channels 1..16, drum parts and effects from 0.
// In a window 1024 pixels wide every control the bottom bar shows lies inside the window and
// none covers another, so that each can be read and clicked.
TEST_F(MainWindowLayout, BottomBarControlsFitA1024WindowWithoutCoveringEachOther) {
  Lay(1024, 600);
  Mainw& m = Main();
  std::vector<QWidget*> shown;
  for (QObject* child : m.FrameBottom->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Hidden controls and those shrunk to a single pixel cannot cover anything that matters, so
    // they are left out.
    if (widget && !widget->isHidden() && widget->width() > 1 && widget->height() > 1) shown.push_back(widget);
  }
  // Without this the loops below would pass on an empty or nearly empty list.
  ASSERT_GT(shown.size(), 20u);
  for (QWidget* a : shown) {
    // right is the last column inside the control, left + width - 1, so 1023 is the last one that
    // fits a window of 1024.
    EXPECT_LE(a->geometry().right(), 1023) << a->objectName().toStdString();
    // Comparing the pointers takes each pair once and skips a control paired with itself.
    for (QWidget* b : shown)
      if (a < b)
        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
            << a->objectName().toStdString() << " covers " << b->objectName().toStdString();
  }
}

TEST_F(MainWindowLayout, PanelArraysCarryTheirIndexes) {
  Mainw& m = Main();
  for (int ch = 1; ch <= 16; ++ch) {
    const auto i = static_cast<size_t>(ch - 1);
    // Array slots run from 0 to 15, but the index property is not the same everywhere: ShActiv and
    // DevOut carry the channel number 1 to 16, LabelEtCh carries 0 to 15 and shows the channel
    // number as its text. Channel 10 is in slot 9, with index 10 on the first two and 9 on the
    // label.
    EXPECT_EQ(m.ShActiv[i]->property("index").toInt(), ch);
    EXPECT_EQ(m.DevOut[i]->property("index").toInt(), ch);
    EXPECT_EQ(m.LabelEtCh[i]->property("index").toInt(), ch - 1);
    EXPECT_EQ(m.LabelEtCh[i]->text().toStdString(), std::to_string(ch));
  }
  for (size_t k = 0; k < m.CheckDrum.size(); ++k) {
    EXPECT_EQ(m.CheckDrum[k]->property("index").toInt(), int(k));
    EXPECT_TRUE(m.CheckDrum[k]->isCheckable());
    EXPECT_FALSE(m.CheckDrum[k]->isChecked());
  }
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(m.SliderEFXMaster[k]->property("index").toInt(), int(k));
    EXPECT_EQ(m.SliderEFXSecond[k]->property("index").toInt(), int(k));
  }
}

// Places and sizes the panels are designed at, twips in their frames as pixels.
TEST_F(MainWindowLayout, PanelControlsStandAtTheirDesignPlaces) {
  Lay(1600, 1000);
  Mainw& m = Main();
  struct Case {
    QWidget* control;
    QRect place;
  };
  std::vector<Case> cases = {
      {m.LabeNotifyclose, QRect(213, -3, 17, 26)},
      {m.LabelMessage, QRect(6, 25, 192, 106)},
      {m.LabelDetails, QRect(5, 137, 189, 15)},
      {m.CmdFrameMixerMove, QRect(0, 363, 24, 14)},
      {m.SliderAudioVol, QRect(38, 380, 36, 113)},
      {m.SliderMidiVol, QRect(41, 511, 36, 113)},
      {m.SliderVocalRemover, QRect(209, 377, 36, 113)},
      {m.SliderEq[0], QRect(77, 405, 34, 80)},
      {m.SliderEq[1], QRect(102, 405, 34, 80)},
      {m.SliderEq[2], QRect(127, 405, 34, 80)},
      {m.SoundFrev, QRect(74, 536, 34, 80)},
      {m.SoundFCho, QRect(105, 536, 34, 80)},
      {m.SliderCHGain, QRect(173, 378, 36, 113)},
      {m.CheckComp, QRect(194, 325, 28, 26)},
      {m.ProgressControl1, QRect(4, 384, 15, 79)},
      {m.ProgressControl2, QRect(21, 384, 15, 79)},
      {m.CheckLockList, QRect(2, 2, 16, 16)},
      {m.LabelSave, QRect(1600 / 2 - 305, 50, 610, 17)},
  };
  for (int ch = 1; ch <= 16; ++ch) {
    const auto i = static_cast<size_t>(ch - 1);
    // The rows are 14 pixels apart and 13 high, which leaves one free pixel between them: channel
    // 1 is at 85 and channel 16 at 85 + 14 * 15 = 295.
    const int top = 85 + 14 * (ch - 1);
    // Numbers of two digits start 3 pixels further left, from channel 10 on.
    cases.push_back({m.LabelEtCh[i], QRect(ch >= 10 ? 4 : 7, top, 15, 13)});
    cases.push_back({m.PCNG[i], QRect(33, top, 147, 13)});
    cases.push_back({m.ChVol[i], QRect(181, top, 59, 13)});
    // The left edge is taken from the first of them, so this checks that they stand in one column,
    // not where that column is. Their rows start at 135, on another frame than the rest of the
    // channel row.
    cases.push_back({m.DevOut[i], QRect(m.DevOut[0]->x(), 135 + 14 * (ch - 1), 55, 13)});
  }
  for (const Case& c : cases)
    EXPECT_EQ(c.control->geometry(), c.place) << c.control->objectName().toStdString() << " "
                                              << c.control->property("index").toInt();
  const std::pair<QWidget*, int> menuLefts[] = {
      {m.Label5, 4}, {m.Label11, 56}, {m.Label7, 177}, {m.LabelDatabase, 273},
      {m.LabelExtra, 366}, {m.LabelSongs, 435}, {m.LabelHelp, 539}};
  for (const auto& [label, left] : menuLefts) {
    EXPECT_EQ(label->pos(), QPoint(left, 3)) << label->objectName().toStdString();
  }
}

// Sliders start at their design values, the audio volume, reverb and chorus at their settings;
// captions read as designed and fit their labels.
TEST_F(MainWindowLayout, PanelControlsStartWithTheirDesignValuesAndTextsFit) {
  Lay(1024, 600);
  Mainw& m = Main();
  struct Range {
    QSlider* slider;
    int minimum, maximum, value;
  };
  // The expected values for audio volume, reverb and chorus are read from the settings, so this
  // holds whatever those are; the other sliders have fixed starts. Two of the ranges begin at 1,
  // so those sliders cannot reach 0.
  std::vector<Range> ranges = {{m.SliderAudioVol, 0, 100, S().AudioVol}, {m.SliderMidiVol, 1, 100, 100},
                               {m.SliderVocalRemover, 0, 100, 0},   {m.SliderCHGain, 1, 199, 100},
                               {m.SoundFrev, 0, 200, S().Revlev},  {m.SoundFCho, 0, 200, S().Cholev}};
  // The equaliser runs evenly to both sides of 0 and starts in the middle, unlike the effect
  // sliders, which start at their lower end.
  for (QSlider* s : m.SliderEq) ranges.push_back({s, -15, 15, 0});
  for (QSlider* s : m.SliderEFXMaster) ranges.push_back({s, 0, 100, 0});
  for (QSlider* s : m.SliderEFXSecond) ranges.push_back({s, 0, 100, 0});
  for (const Range& r : ranges) {
    const std::string name = r.slider->objectName().toStdString();
    EXPECT_EQ(r.slider->minimum(), r.minimum) << name;
    EXPECT_EQ(r.slider->maximum(), r.maximum) << name;
    EXPECT_EQ(r.slider->value(), r.value) << name;
  }
  const std::pair<QLabel*, const char*> captions[] = {
      {m.LabelDatabase, "Database"},
      {m.LabelExtra, "Extra"},
      {m.LabelSongs, "Demo Songs"},
      {m.LabelHelp, "Help"},
      {m.LabeNotifyclose, "x"},
      {m.LabelUseKey, "KEYS 1..0,Q..Y for On/Off Channels"},
      {m.Label3, "CH                    Voice Name                              Volume   "},
      {m.Label2, "Signature"},
      {m.LabelTsig, "4 / 4"},
      {m.Label4, "Current"},
      {m.Label9, "Midi cover"},
      {m.Label12, "Rev      Cho"},
      {m.LabelBars, "0 : 0"},
      {m.Label8[0], "Peaks"},
      {m.Label8[2], "Gain"},
      {m.Label8[3], "V.Att."},
      {m.Label10[1], "Comp"},
  };
  for (const auto& [label, text] : captions) {
    const std::string name = label->objectName().toStdString();
    EXPECT_EQ(label->text().toStdString(), text) << name;
    // A style sheet's font takes effect when the widget is polished, so this comes before the text
    // is measured. Otherwise the width could be that of another font.
    label->ensurePolished();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
  }
  for (QAbstractButton* button :
       std::initializer_list<QAbstractButton*>{m.CheckMixer, m.Command8, m.vbkMic, m.vbkMic2, m.CmdSaveVirtually}) {
    // The text is measured against the full button width, so this shows that it is not wider than
    // the button, and says nothing of the margins around it.
    button->ensurePolished();
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
        << button->objectName().toStdString();
  }
}
