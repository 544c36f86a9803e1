// The song list along the karaoke monitor's bottom edge, read from the monitor's screen: with
// "SongList in karmon" on, opening a list shows the page of the main grid's columns that holds
// its current cell, a click in the main grid moves the page and the current cell, a new size
// of the monitor lays the list out again, and the monitor's timer takes it away with the main
// window's list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "monitor/KarMonitor.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/MonitorPlay.h"
#include "support/RealMouse.h"

namespace {

constexpr int kSongs = 12;  // three columns of five rows in the main grid
constexpr int kPage = 2;    // "KmonCols"

// What one cell of the monitor's grid shows on screen.
struct CellSeen {
  int ink = 0;  // how wide its text runs, in pixels; 0 for none
  QRgb background = 0;
};

class MonitorSongListOnScreen : public MonitorPlay {
 protected:
  void SetUp() override {
    // Each title is wider than the one before by a letter, so that a cell's text tells which
    // song it is.
    std::vector<SongRowFields> songs;
    for (int i = 1; i <= kSongs; ++i)
      songs.push_back({i, 1, "Song " + std::string(size_t(i), 'W'), "Singer", "Writer", "/s/a.kar"});
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(db && InsertSongs(*db, songs));
    S().KmonCols = kPage;
    Mon().resize(1024, 600);
  }

  void OpenList() {
    app().browseW().RunCommand(QStringLiteral("PopOpSonglist"), 1);
    Settle();
  }
  // The queued paints, and what they queue in turn.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // A click on the main grid's cell, as the user makes it.
  void ClickMainCell(int row, int column) {
    SongGridView& grid = *W().MSfilesGrid;
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    ASSERT_FALSE(cell.isEmpty()) << "main cell " << row << "," << column << " is not in view";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    Settle();
  }

  // What the main grid shows in its cell; empty past its last column.
  std::string MainText(int row, int column) {
    const QAbstractItemModel& model = *W().MSfilesGrid->model();
    if (column >= model.columnCount()) return {};
    return model.index(row, column).data().toString().toStdString();
  }

  // Each cell of the monitor's grid as its screen shows it: where the grid says the cell is,
  // the colour most of it has and how wide the pixels of another colour run.
  std::vector<std::vector<CellSeen>> Seen() {
    const QImage screen = Screen();
    const QTableWidget& grid = *Mon().MSfilesGrid;
    std::vector<std::vector<CellSeen>> seen(size_t(grid.rowCount()), std::vector<CellSeen>(size_t(grid.columnCount())));
    for (int r = 0; r < grid.rowCount(); ++r) {
      for (int c = 0; c < grid.columnCount(); ++c) {
        const QRect cell = grid.visualRect(grid.model()->index(r, c));
        // Inside the grid lines, and only what the window shows of it.
        const QRect box = QRect(grid.viewport()->mapTo(&Mon(), cell.topLeft()), cell.size())
                              .adjusted(2, 2, -2, -2)
                              .intersected(screen.rect());
        seen[size_t(r)][size_t(c)] = Look(screen, box);
      }
    }
    return seen;
  }

  static CellSeen Look(const QImage& screen, const QRect& box) {
    std::map<QRgb, int> colours;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) ++colours[screen.pixel(x, y) & 0xFFFFFF];
    if (colours.empty()) return {};
    const QRgb background = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                            })->first;
    int left = box.right() + 1, right = box.left() - 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const QRgb p = screen.pixel(x, y);
        const int distance = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                             std::abs(qBlue(p) - qBlue(background));
        if (distance < 200) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    return {right >= left ? right - left + 1 : 0, background};
  }

  // The screen shows the page that starts at the main grid's column `first`, each text in its
  // cell, and the current cell in a colour of its own.
  void ExpectPage(int first, int currentRow, int currentColumn) {
    const QTableWidget& grid = *Mon().MSfilesGrid;
    ASSERT_EQ(grid.geometry().bottom(), Mon().height() - 1) << "the list stands on the monitor's bottom edge";
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), size_t(W().MSfilesGrid->model()->rowCount()));
    const QFontMetrics fm(grid.font());
    for (int r = 0; r < int(seen.size()); ++r) {
      for (int c = 0; c < kPage; ++c) {
        const std::string text = MainText(r, first + c);
        const int expected = text.empty() ? 0 : fm.tightBoundingRect(QString::fromStdString(text)).width();
        EXPECT_NEAR(seen[size_t(r)][size_t(c)].ink, expected, 4)
            << "monitor cell " << r << "," << c << " should show \"" << text << "\"";
        // The current cell stands out from another cell of its column; no other cell does.
        const CellSeen& other = seen[size_t(currentRow == 0 ? 1 : 0)][size_t(c)];
        if (r == currentRow && c == currentColumn) {
          EXPECT_NE(seen[size_t(r)][size_t(c)].background, other.background) << "the current cell is marked";
        } else if (c != currentColumn) {
          EXPECT_EQ(seen[size_t(r)][size_t(c)].background, other.background) << "cell " << r << "," << c;
        }
      }
    }
  }
};

TEST_F(MonitorSongListOnScreen, TheMonitorShowsThePageOfTheListThatHoldsTheCurrentCell) {
  S().SongListInKarmon = true;
  ASSERT_TRUE(ShowMonitor());
  OpenList();
  ASSERT_EQ(W().MSfilesGrid->model()->columnCount(), 3);
  ASSERT_EQ(MainText(0, 2), "Song " + std::string(11, 'W'));
  {
    SCOPED_TRACE("the list opened");
    ExpectPage(0, 0, 0);
  }
  {
    SCOPED_TRACE("a click in the main grid's third column");
    ClickMainCell(1, 2);
    ExpectPage(2, 1, 0);
  }
  {
    SCOPED_TRACE("a click back in the second column");
    ClickMainCell(3, 1);
    ExpectPage(0, 3, 1);
  }
  {
    SCOPED_TRACE("the monitor made smaller");
    Mon().resize(800, 480);
    Settle();
    ExpectPage(0, 3, 1);
  }
  {
    SCOPED_TRACE("the main window's list closed");
    app().browseW().RunCommand(QStringLiteral("popListClose"), -1);
    Mon().RSTimer1_Tick();
    Settle();
    for (const auto& row : Seen())
      for (const CellSeen& cell : row) EXPECT_EQ(cell.ink, 0) << "a song is still on the monitor";
  }
}

TEST_F(MonitorSongListOnScreen, WithTheSettingOffTheMonitorShowsNoList) {
  S().SongListInKarmon = false;
  ASSERT_TRUE(ShowMonitor());
  OpenList();
  const QImage screen = Screen();
  const int bottom = Mon().height() - 1;
  int lit = 0;
  for (int y = bottom - 100; y <= bottom; ++y)
    for (int x = 0; x < Mon().width(); ++x) lit += (screen.pixel(x, y) & 0xFFFFFF) != (Background(x, y) & 0xFFFFFF);
  EXPECT_EQ(lit, 0) << "pixels other than the background along the monitor's bottom edge";
}

}  // namespace
