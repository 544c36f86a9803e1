// The song-list layout and the EQ applier on a loaded main window.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/Twips.h"
#include "audio/AudioComponent.h"
#include "playlist/SongCell.h"
#include "support/AppFixture.h"

namespace {

class SongListLayout : public AppFixture {
 protected:
  void SetUp() override {
    // The folder must be prepared before the start-up that uses it. A failed ASSERT in SetUp keeps
    // the test body from running without a window.
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  // Looked up on each call, so after Restart() it gives the new window and not the old one.
  Mainw& Main() { return app().mainw(); }
  SongGridView& Grid() { return *Main().MSfilesGrid; }
  const SongGridLayout& Layout() { return app().options().songGridLayout(); }
  // The scroll-bar width plus one pixel per row.
  int B() { return Grid().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Grid()) + S().RowsSlist; }
  // Twips per pixel, 15 at 96 dpi. Layout sizes are in twips while Qt's geometry is in pixels, so
  // the expected values below convert with it.
  double T() { return TwipsPerPixelY(Main()); }
};

// Placement 0 puts the list on the left, 1 below the lyrics and 2 on the right.
struct PlacementCase {
  const char* name;
  uint8_t placement;
  int32_t rows;
  int32_t cellSize;
  uint8_t interpreterLine;  // 2 and above: two lines per cell
  int32_t columnCount;
  int32_t rowsPerColumn;
};

TEST_F(SongListLayout, PlacementGivesTheGridItsShape) {
  // Below the lyrics the grid spreads 120000 places over its rows: the column count is 120000 /
  // rows, rounded, plus 2, so 7 rows give 17143 + 2 and 5 rows 24000 + 2. At the sides it is a
  // single column of 120000 rows.
  const PlacementCase cases[] = {
      {"below, 7 rows", 1, 7, 10, 0, 17145, 7},
      {"below, 5 rows", 1, 5, 10, 0, 24002, 5},
      {"below, 4 rows of two lines", 1, 4, 12, 2, 30002, 4},
      {"left", 0, 7, 10, 0, 1, 120000},
      {"right, two lines", 2, 5, 10, 2, 1, 120000},
      {"right, size 12", 2, 9, 12, 1, 1, 120000},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    S().PosSlist = c.placement;
    S().RowsSlist = c.rows;
    S().CellSizeY = c.cellSize;
    S().SongListInterprPos = c.interpreterLine;
    // Set anew for each case, because the placement below the lyrics overwrites it with a width
    // taken from the grid.
    S().SlistWidth = 3000;
    app().options().ApplySongListLayout();
    const bool twoLines = c.interpreterLine >= 2;
    EXPECT_EQ(Layout().ColumnCount, c.columnCount);
    EXPECT_EQ(Layout().RowsPerColumn, c.rowsPerColumn);
    EXPECT_EQ(Grid().wordWrap(), twoLines);
    EXPECT_EQ(Grid().font().pointSize(), c.cellSize);
    const QFrame& list = *Main().FrameList;
    const QFrame& bottom = *Main().FrameBottom;
    if (c.placement == 1) {
      // Seven rows of size 10 need 7 * 10 * 4 = 280 pixels on top of B(); four two-line rows of
      // size 12 need 4 * 12 * 6 = 288.
      const int height = B() + c.rows * c.cellSize * (twoLines ? 6 : 4);
      EXPECT_EQ(list.height(), height);
      EXPECT_EQ(list.y(), Main().height() - height);
      EXPECT_EQ(list.width(), Main().width());
      // In twips. The grid starts 60 twips above its frame, which adds to its height, and the
      // bottom frame takes its own height away.
      const double gridHeight = 60 + (height - bottom.height()) * T();
      // What is left after the scroll bar and one pixel per row is shared by the rows and rounded
      // down, so the rows never need more than the grid has.
      EXPECT_EQ(Layout().RowHeight, int32_t(std::floor((gridHeight - T() * B()) / c.rows)));
      EXPECT_EQ(Grid().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      EXPECT_EQ(Grid().horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    } else {
      EXPECT_EQ(Layout().RowHeight, c.cellSize * (twoLines ? 55 : 35));
      EXPECT_EQ(S().SlistWidth, 3000);  // the stored width stays
      // 3000 twips at a fixed 15 per pixel, plus 15 pixels, make 215, whatever the screen's
      // resolution.
      const int width = int(std::lround(3000 / 15.0 + 15));
      // The left list starts at x 0 and the right one ends at the window's edge; both fill the
      // height under the status frame.
      EXPECT_EQ(list.geometry(), QRect(c.placement == 0 ? 0 : Main().width() - width, Main().FrameStatus->height(),
                                       width, Main().height() - Main().FrameStatus->height()));
      EXPECT_EQ(Grid().verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
      EXPECT_EQ(Grid().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    EXPECT_EQ(Grid().y(), PixelsY(Main(), -60));
    EXPECT_EQ(Grid().columnWidth(0), PixelsX(Main(), S().SlistWidth));
  }
}

TEST_F(SongListLayout, BelowTheLyricsTheColumnWidthFollowsTheGrid) {
  S().PosSlist = 1;
  S().MainCols = 4;
  const int width = PixelsX(Main(), 6000);
  Grid().resize(width, Grid().height());
  app().options().ApplySongListLayout();
  // At 96 dpi the grid is 400 pixels wide, so 400 * 15 / 4 = 1500 twips a column. At other
  // resolutions the rounding to whole pixels can shift this, hence the condition below.
  EXPECT_EQ(S().SlistWidth, int32_t(std::floor(width * TwipsPerPixelX(Main()) / 4)));
  if (Main().logicalDpiX() == 96) {
    EXPECT_EQ(S().SlistWidth, 1500);
  }
}

struct CountCase {
  int32_t rows;
  uint8_t columns;
  int32_t rowsAfter;
  uint8_t columnsAfter;
  int32_t columnCount;
};

TEST_F(SongListLayout, CountsAnEditedFileLeftAtZeroTakeTheirDefaults) {
  // Rows and columns are corrected separately: {7, 0} keeps its 7 rows and only the columns become
  // 5. Two thousand million rows are beyond the limit and fall back to 5 as well.
  const CountCase cases[] = {
      {0, 5, 5, 5, 24002},
      {-3, 0, 5, 5, 24002},
      {7, 0, 7, 5, 17145},
      {2, 1, 2, 1, 60002},
      {2000000000, 5, 5, 5, 24002},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE("rows " + std::to_string(c.rows) + ", columns " + std::to_string(c.columns));
    S().PosSlist = 1;
    S().RowsSlist = c.rows;
    S().MainCols = c.columns;
    app().options().ApplySongListLayout();
    // The default is written back into the settings, not just used for the layout.
    EXPECT_EQ(S().RowsSlist, c.rowsAfter);
    EXPECT_EQ(S().MainCols, c.columnsAfter);
    EXPECT_EQ(Layout().ColumnCount, c.columnCount);
    EXPECT_GT(Layout().RowHeight, 0);
  }
}

TEST_F(SongListLayout, StartWithRowsAtZeroInTheFileStillReachesTheMainWindow) {
  app().options().SetDefaultOptions();
  S().RowsSlist = 0;
  S().MainCols = 0;
  app().options().SaveOptions();
  // The new application reads the zeros from the file, so the whole start-up has to cope with
  // them.
  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(app().playlist().SongGrid.RowBound, 5);
  EXPECT_EQ(app().playlist().SongGrid.ColumnBound, 24002);
}

TEST_F(SongListLayout, UnknownPlacementAppliesStyleButKeepsShape) {
  S().PosSlist = 1;
  S().RowsSlist = 7;
  app().options().ApplySongListLayout();
  // A copy of the shape that placement 1 gives with 7 rows, to compare with after the unknown
  // placement.
  const QRect frame = Main().FrameList->geometry();
  S().PosSlist = 3;
  S().RowsSlist = 4;
  S().CellSizeY = 14;
  S().SLISTFONT = "DejaVu Serif";
  S().SonglistBLD = false;
  S().GridStyle = 4;
  S().TextStyle = 2;
  app().options().ApplySongListLayout();
  EXPECT_EQ(Layout().ColumnCount, 17145);
  EXPECT_EQ(Layout().RowsPerColumn, 7);
  // Row height still follows the new cell size, 14 * 35 = 490, while columns and rows keep the
  // 7-row shape although RowsSlist is now 4.
  EXPECT_EQ(Layout().RowHeight, 14 * 35);
  EXPECT_EQ(Main().FrameList->geometry(), frame);
  EXPECT_EQ(Grid().font().family().toStdString(), "DejaVu Serif");
  EXPECT_EQ(Grid().font().pointSize(), 14);
  EXPECT_FALSE(Grid().font().bold());
  EXPECT_EQ(Grid().GridLineStyle(), 4);
  EXPECT_EQ(Grid().gridStyle(), Qt::DashLine);
  EXPECT_EQ(Grid().TextStyle(), 2);
}

struct ColourCase {
  int32_t listBg, highlight;
  QColor background, selection, selectionText;
};

TEST_F(SongListLayout, ColoursComeFromTheListSettings) {
  // Colours are stored with red in the lowest byte: 0x00102030 is red 0x30, green 0x20, blue 0x10.
  // The text on the selection turns from white to black between 0x7FFFFF and 0x800000, so the
  // stored number decides and not how bright the colour looks.
  const ColourCase cases[] = {
      {0x00FFFFFF, 0x800000, QColor(255, 255, 255), QColor(0, 0, 0x80), Qt::black},
      {0x00102030, 0x7FFFFF, QColor(0x30, 0x20, 0x10), QColor(0xFF, 0xFF, 0x7F), Qt::white},
      {0, 0, QColor(0, 0, 0), QColor(0, 0, 0), Qt::white},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.highlight);
    S().PosSlist = 0;
    S().ListBG = c.listBg;
    S().ListHLIG = c.highlight;
    app().options().ApplySongListLayout();
    EXPECT_EQ(Grid().palette().color(QPalette::Base), c.background);
    EXPECT_EQ(Grid().palette().color(QPalette::Highlight), c.selection);
    EXPECT_EQ(Grid().palette().color(QPalette::HighlightedText), c.selectionText);
    // As painted: a selected song in the selection colour, the empty rest in the background.
    auto* songs = new QStandardItemModel(1, 1, &Grid());
    // The model takes over the item, and the grid is the model's parent and deletes it; setModel
    // alone would not take ownership.
    songs->setItem(0, 0, new QStandardItem(QStringLiteral("Song")));
    Grid().setModel(songs);
    Grid().selectRow(0);
    const QImage shot = Grid().grab().toImage();
    // Three pixels from the cell's right edge, to stay clear of the word "Song" at the left.
    EXPECT_EQ(QColor(shot.pixel(Grid().columnWidth(0) - 3, Grid().rowHeight(0) / 2)), c.selection);
    // Near the bottom, well below the only row, where nothing but the background is painted.
    EXPECT_EQ(QColor(shot.pixel(Grid().width() / 2, Grid().height() - 10)), c.background);
    EXPECT_EQ(Main().LabelTitle->palette().color(QPalette::Window), c.background);
    EXPECT_EQ(Main().labelTitleNext->palette().color(QPalette::Window), c.background);
  }
}

struct EqCase {
  const char* name;
  std::array<int32_t, 3> bands;
  bool throws;
  std::array<float, 3> onDecks;  // what decks 0 and 1 hold afterwards
};

TEST_F(SongListLayout, EqApplierSetsBothDecksAndTheSliders) {
  // The failing case must stay last: it relies on the bands the case before left on the decks, and
  // the check after the loop reads cases[2].
  const EqCase cases[] = {
      {"a song with no stored EQ", {0, 0, 0}, false, {0, 0, 0}},
      {"stored bands", {3, -5, 12}, false, {3, -5, 12}},
      {"a band beyond 16 bits stops at that band", {1, 40000, 2}, true, {1, -5, 12}},
  };
  for (const EqCase& c : cases) {
    SCOPED_TRACE(c.name);
    app().options().songEqBands().Gain = c.bands;
    if (c.throws) {
      // 40000 is above 32767. The first band is already set when the second one throws, so the
      // decks end with 1 from this case and -5 and 12 from the one before.
      EXPECT_THROW(app().options().ApplyEqSettings(), std::out_of_range);
      continue;
    }
    app().options().ApplyEqSettings();
    for (size_t band = 0; band < 3; ++band) {
      for (audio::AudioPlayerNumber deck : {0, 1})
        EXPECT_EQ(app().audioComponent().EqBand(deck, SongEqBands::kCentreHz[band]), c.onDecks[band]) << band;
      EXPECT_EQ(Main().SliderEq[band]->value(), c.bands[band]) << band;
    }
    // Moving the sliders also runs their handler, which stores bands; the stored values must come
    // out unchanged.
    EXPECT_EQ(app().options().songEqBands().Gain, c.bands);
  }
  // The failed case applied its first band only.
  for (size_t band = 0; band < 3; ++band)
    EXPECT_EQ(app().audioComponent().EqBand(1, SongEqBands::kCentreHz[band]), cases[2].onDecks[band]) << band;
}

TEST_F(SongListLayout, MovingAnEqSliderAppliesAndKeepsTheBand) {
  // Setting the value from code sends the same change signal as a drag. The third band is the one
  // centred on 10000 Hz.
  Main().SliderEq[2]->setValue(-7);
  EXPECT_EQ(app().audioComponent().EqBand(0, 10000.0f), -7.0f);
  EXPECT_EQ(app().audioComponent().EqBand(1, 10000.0f), -7.0f);
  EXPECT_EQ(app().options().songEqBands().Gain[2], -7);
  // A band the window does not have changes nothing.
  Main().SliderEq_Scroll(3, 9);
  // Index 3 is one past the last band. The first two are still 0 and the third keeps the -7 set
  // above.
  EXPECT_EQ(app().options().songEqBands().Gain, (std::array<int32_t, 3>{0, 0, -7}));
}

}  // namespace
