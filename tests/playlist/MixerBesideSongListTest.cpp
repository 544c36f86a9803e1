// The mixer panel and the song list on the shown main window, through the program's own
// start-up on a program folder whose working database holds a song list.
#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/SongGridView.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"

namespace {

class MixerBesideSongList : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(db);
    std::vector<SongRowFields> songs;
    for (int64_t i = 1; i <= 40; ++i) songs.push_back({i, 1, "Song " + std::to_string(i), "Singer", "Writer", "/s/x.kar"});
    ASSERT_TRUE(InsertSongs(*db, songs));
  }
  // The program started with the list at `placement`, its window shown at `size` and laid out.
  Mainw& Start(uint8_t placement, QSize size) {
    SaveSettings([&](Settings& s) {
      s.PosSlist = placement;
      s.WindowMode = 0;
    });
    Restart();
    EXPECT_TRUE(SUB_MAIN::StartUp(app()));
    Mainw& m = app().mainw();
    m.setWindowState(Qt::WindowNoState);
    m.show();
    m.resize(size);
    m.Form_Resize();
    return m;
  }
};

// The panel stands at the window's left edge. While it shows, the list stands beside it, so
// both are whole: the panel covers none of the grid's first column nor the search box. Hidden
// again, the list goes back to its place.
TEST_F(MixerBesideSongList, BothShowWholeSideBySide) {
  struct Case {
    uint8_t placement;
    QSize window;
  };
  const Case cases[] = {{1, {1280, 800}}, {1, {1600, 1000}}, {0, {1280, 800}}, {0, {1600, 1000}}, {2, {1280, 800}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Pos Slist " << int(c.placement) << ", " << c.window.width() << " x "
                                    << c.window.height());
    Mainw& m = Start(c.placement, c.window);
    ASSERT_TRUE(m.FrameList->isVisible()) << "the start-up shows list 1";
    const QRect listAlone = m.FrameList->geometry();
    m.CheckMixer->click();
    ASSERT_TRUE(m.FrameMixer->isVisible());
    ASSERT_TRUE(m.FrameList->isVisible());
    const auto onWindow = [&](const QWidget* w, QRect r) { return QRect(w->mapTo(&m, r.topLeft()), r.size()); };
    const QRect mixer = onWindow(m.FrameMixer, m.FrameMixer->rect());
    const QRect list = onWindow(m.FrameList, m.FrameList->rect());
    SongGridView& grid = *m.MSfilesGrid;
    const QRect cells(grid.columnViewportPosition(0), 0, grid.columnWidth(0), grid.viewport()->height());
    const QRect column = onWindow(grid.viewport(), cells) & list;
    EXPECT_EQ(mixer, QRect(0, 0, 251, c.window.height())) << "the panel keeps its place and size";
    EXPECT_GE(column.width(), grid.columnWidth(0) - 1) << "the first column shows whole in the list";
    EXPECT_FALSE(mixer.intersects(column)) << "the panel covers none of the first column";
    EXPECT_FALSE(mixer.intersects(m.SearchCtl->geometry())) << "nor the search box";
    EXPECT_TRUE(m.rect().contains(list)) << "the list stays in the window";
    m.CheckMixer->click();
    EXPECT_EQ(m.FrameList->geometry(), listAlone);
  }
}

}  // namespace
