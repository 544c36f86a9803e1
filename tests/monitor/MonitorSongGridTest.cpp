// The karaoke monitor's song grid: its page of the main grid's columns, its size and place,
// and its fill when a song list is opened in the running program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "monitor/KarMonitor.h"
#include "monitor/MonitorSongGrid.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"

namespace {

// Checks that the monitor's grid copies the right page of the main grid, first on a
// MonitorSongGrid alone, then in a started program. The plain tests pass a made-up MainGridSource
// to Fill or Sync with a page size and read the grid's public fields back. Every Sync here follows
// a Fill, which sets the rows and columns. The fixture at the end puts two song lists in the
// working database, and its test opens them through the main window with the setting off, then on.
constexpr int kPage = 5;

// A main grid of two rows whose cells read "prefix row,column".
MainGridSource Main(int columns, int currentColumn, const std::string& prefix = "", bool visible = true) {
  MainGridSource main;
  main.rows = 2;
  main.columns = columns;
  main.currentRow = 1;
  main.currentColumn = currentColumn;
  main.visible = visible;
  main.fontSize = 12;
  // The prefix is captured by copy, so the source can be used after the argument is gone.
  main.text = [prefix](int32_t r, int32_t c) { return prefix + std::to_string(r) + "," + std::to_string(c); };
  return main;
}

std::vector<std::string> RowTexts(const MonitorSongGrid& grid, int row) {
  std::vector<std::string> texts;
  for (int c = 0; c < grid.Cols; ++c) texts.push_back(grid.At(row, c).text);
  return texts;
}

}  // namespace

// Each sync follows a grid that showed another list: a monitor column past the main grid's
// last keeps what it showed, one past a partial last page is emptied.
TEST(MonitorSongGrid, SyncShowsThePageHoldingTheCurrentColumn) {
  struct Case {
    const char* name;
    int columns, current;
    std::vector<std::string> row1;
    int monitorColumn;
  };
  // The page starts at the current column rounded down to a multiple of kPage: 7 gives 5, hence
  // monitor column 2. With seven columns, monitor columns 2 to 4 would show 7 to 9 and are
  // emptied. With three, monitor columns 3 and 4 are themselves past the main grid's last, so the
  // old text stays.
  const std::vector<Case> cases = {
      {"ten columns, current 7", 10, 7, {"1,5", "1,6", "1,7", "1,8", "1,9"}, 2},
      {"seven columns, current 6", 7, 6, {"1,5", "1,6", "", "", ""}, 1},
      {"three columns", 3, 2, {"1,0", "1,1", "1,2", "old 1,3", "old 1,4"}, 2},
      {"first page", 10, 4, {"1,0", "1,1", "1,2", "1,3", "1,4"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MonitorSongGrid grid;
    grid.Fill(Main(10, 0, "old "), kPage);
    grid.Sync(Main(c.columns, c.current), kPage);
    EXPECT_EQ(RowTexts(grid, 1), c.row1);
    EXPECT_EQ(grid.Row, 1);
    EXPECT_EQ(grid.Col, c.monitorColumn);
  }
}

TEST(MonitorSongGrid, EachSyncRepaintsOnceWithRepaintingOnAfter) {
  MonitorSongGrid grid;
  grid.Fill(Main(10, 0), kPage);
  EXPECT_EQ(grid.Repaints, 1);
  // Columns 7 and 9 share a page, so a sync that stays on its page repaints too: one fill and
  // three syncs make 4.
  for (int current : {3, 7, 9}) grid.Sync(Main(10, current), kPage);
  EXPECT_EQ(grid.Repaints, 4);
  EXPECT_TRUE(grid.Redraw);
}

TEST(MonitorSongGrid, FillSizesTheGridAlongTheWindowsBottomEdge) {
  MonitorSongGrid grid;
  grid.WindowOuterWidth = 1003;
  grid.WindowInnerHeight = 700;
  grid.Height = 120;
  grid.Fill(Main(10, 0), kPage);
  grid.Fill(Main(3, 0), kPage);
  EXPECT_EQ(grid.Rows, 2);
  EXPECT_EQ(grid.Cols, kPage);
  EXPECT_EQ(grid.ColumnWidth, 201);  // 200.6, rounded
  EXPECT_GE(grid.Width, grid.WindowOuterWidth);
  // The inner height of 700 less the grid's own 120.
  EXPECT_EQ(grid.Top, 580);
  EXPECT_EQ(grid.FontSize, 12);
  // The fill empties every cell before it copies; only the copied columns are aligned.
  EXPECT_EQ(RowTexts(grid, 0), (std::vector<std::string>{"0,0", "0,1", "0,2", "", ""}));
  // A new grid is needed here, because the ten-column fill above has already aligned all five
  // columns of the other one.
  MonitorSongGrid fresh;
  fresh.Fill(Main(3, 0), kPage);
  for (int c = 0; c < kPage; ++c) EXPECT_EQ(fresh.At(1, c).leftCentre, c < 3) << "column " << c;
}

TEST(MonitorSongGrid, FillShowsTheGridExactlyWhenTheMainGridShows) {
  for (bool shown : {false, true}) {
    MonitorSongGrid grid;
    // Starts from the opposite state, so that the check passes only if Fill sets it.
    grid.Visible = !shown;
    grid.Fill(Main(10, 0, "", shown), kPage);
    EXPECT_EQ(grid.Visible, shown);
  }
}

namespace {

class MonitorSongList : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    std::vector<SongRowFields> songs;
    for (int i = 1; i <= 12; ++i) songs.push_back({i, 1, "One " + std::to_string(i), "Singer", "Writer", "/s/a.kar"});
    // Ids from 101 keep the second list's songs apart from the first list's 1 to 12.
    for (int i = 1; i <= 7; ++i) songs.push_back({100 + i, 2, "Two " + std::to_string(i), "Singer", "Writer", "/s/b.kar"});
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(InsertSongs(*db, songs));
  }
  QString MainText(int row, int column) { return SongModelOf(app()).index(row, column).data().toString(); }
};

}  // namespace

TEST_F(MonitorSongList, OpeningAListFillsTheMonitorGridWhileTheSettingIsOn) {
  // Saved before the restart, so that the program starts with the setting off.
  SaveSettings([](Settings& s) { s.SongListInKarmon = false; });
  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  MonitorSongGrid& monitor = app().monitorSongGrid();
  app().mainw().OpenSongList(2);
  // A fill repaints once, so a count of 0 shows that none took place.
  EXPECT_EQ(monitor.Repaints, 0);

  S().SongListInKarmon = true;
  // The size is set before the list opens, because the column width is worked out during the fill.
  app().karMonitor().resize(1000, 600);
  app().mainw().OpenSongList(1);
  const SongGridModel& model = SongModelOf(app());
  ASSERT_EQ(model.columnCount(), 3);
  ASSERT_EQ(monitor.Rows, model.rowCount());
  EXPECT_EQ(monitor.Cols, S().KmonCols);
  EXPECT_EQ(monitor.ColumnWidth, 1000 / S().KmonCols);
  EXPECT_EQ(monitor.Visible, !app().mainw().MSfilesGrid->isHidden());
  EXPECT_EQ(monitor.Repaints, 1);
  for (int r = 0; r < monitor.Rows; ++r)
    for (int c = 0; c < model.columnCount(); ++c)
      EXPECT_EQ(monitor.At(r, c).text, MainText(r, c).toStdString()) << r << "," << c;
  // Songs run down the columns, five rows each: row 1 of column 2 is 2 * 5 + 1 = 11 counted from
  // 0, the twelfth song.
  EXPECT_EQ(monitor.At(1, 2).text, "One 12");
}
