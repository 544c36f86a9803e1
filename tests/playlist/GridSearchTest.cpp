// Searching the shown list from the keyboard and the search button, and the song grid's focus,
// column-edge keys and selection, through the program's own start-up on a database of songs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "audio/CrossfadeState.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MouseAdvanced.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "monitor/MonitorSongGrid.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"

namespace {

// Drives the song grid of a freshly started program by keys, clicks and direct calls, then reads
// the outcome from the current cell, the labels and the playlist. A test first calls Start, which
// prepares the folder, stores the songs, saves the settings, restarts the program and gives the
// grid the focus. Select then places the current cell, Type sends keys to the grid, and Current or
// CurrentTitle tells where the cell ended up. Timed behaviour follows the fixture's clock, so the
// tests advance it and call the tick themselves.
class GridSearch : public AppFixture {
 protected:
  // List 1 holds `titles` in order, five rows to a column.
  void Start(const std::vector<std::string>& titles, const std::function<void(Settings&)>& change = [](Settings&) {}) {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    // Tests that call Start in a loop keep the songs of the first pass: the ids begin at 1 each
    // time, so a second insert would repeat them. Titles given to a later Start are therefore
    // ignored.
    if (!inserted_) Insert(titles);
    SaveSettings([&](Settings& s) {
      s.PosSlist = 1;
      s.RowsSlist = 5;
      s.SonglistInterpr = true;  // the interpreter as the second line
      // Runs last, so a test can override the values above, as the side-list test does with
      // PosSlist.
      change(s);
    });
    Restart();
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    W().resize(1024, 700);
    W().show();
    QApplication::setActiveWindow(&W());
    Grid().setFocus();
  }
  void Insert(const std::vector<std::string>& titles) {
    inserted_ = true;
    std::vector<SongRowFields> songs;
    // Ids and singers count from 1 while titles count from 0: titles[1] becomes song 2 by "Singer
    // 2", which the label checks rely on.
    for (size_t i = 0; i < titles.size(); ++i)
      songs.push_back({int64_t(i + 1), 1, titles[i], "Singer " + std::to_string(i + 1), "", "/songs/x.kar", "KAR", "Y",
                       int64_t(i + 1)});
    // Opened as an existing database, so the folder must have been prepared before this runs.
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(InsertSongs(*db, songs));
  }
  bool inserted_ = false;
  Mainw& W() { return app().mainw(); }
  SongGridView& Grid() { return *W().MSfilesGrid; }
  void Select(int row, int column) { Grid().setCurrentIndex(SongModelOf(app()).index(row, column)); }
  // The current cell as "row,column".
  std::string Current() {
    // Without a current cell Qt's invalid index gives "-1,-1", so a lost selection fails the
    // comparison.
    const QModelIndex at = Grid().currentIndex();
    return std::to_string(at.row()) + "," + std::to_string(at.column());
  }
  std::string CurrentTitle() {
    const QModelIndex at = Grid().currentIndex();
    return app().playlist().SongGrid.At(at.row(), at.column()).title;
  }
  // A key typed into the grid as the toolkit delivers it.
  void Type(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // sendEvent delivers at once and straight to the grid, so the key has been handled when Type
    // returns.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&Grid(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&Grid(), &release);
  }
  // The key code is that of the capital letter, while the text keeps its case: 'a' goes out as
  // Qt::Key_A with "a".
  void Type(char c) { Type(Qt::Key(QChar(c).toUpper().unicode()), QString(QChar(c))); }
};

const std::vector<std::string> kTitles = {"Alpha", "Abba Song", "Beta", "About", "Gamma",
                                          "Delta", "Avalon", "Echo", "Bravo", "Zulu"};

TEST_F(GridSearch, FirstLetterStepsThroughTheSongsOfThatLetterAndWraps) {
  Start(kTitles, [](Settings& s) { s.RicDigitazione = 0; });
  Select(0, 0);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    // The search begins after the current cell. From Alpha at position 0 it reaches positions 1, 3
    // and 6, and the fourth press wraps to 0.
    Type('a');
    seen.push_back(CurrentTitle());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Abba Song", "About", "Avalon", "Alpha"}));
  // Mode 0 collects nothing.
  EXPECT_TRUE(W().TextRS->isHidden());
}

TEST_F(GridSearch, TypedTextGrowsWithinASecondOfTheLastKeyAndThenEnds) {
  Start(kTitles, [](Settings& s) { s.RicDigitazione = 1; });
  Select(0, 0);
  Type('a');
  EXPECT_EQ(CurrentTitle(), "Abba Song");
  EXPECT_TRUE(W().TextRS->isVisible());
  clock().advance(900);
  Type('b');
  // "ab" from the cell after the one 'a' found.
  EXPECT_EQ(CurrentTitle(), "About");
  EXPECT_EQ(W().TextRS->text(), "ab");
  EXPECT_TRUE(W().TypeAheadTimer->isActive());

  // The timer's tick 1000 ms after 'a' finds 'b' newer: the text stays.
  clock().advance(100);
  // At 1000 ms 'b' is only 100 ms old. The next tick comes at 1900 ms, when 'b' is 1000 ms old,
  // and ends the text.
  W().TypeAheadTick();
  EXPECT_EQ(W().TextRS->text(), "ab");
  EXPECT_TRUE(W().TypeAheadTimer->isActive());
  clock().advance(900);
  W().TypeAheadTick();
  EXPECT_EQ(W().TextRS->text(), "");
  EXPECT_TRUE(W().TextRS->isHidden());

  // A new text, found from the current cell on.
  Type('b');
  EXPECT_EQ(W().TextRS->text(), "b");
  // The search goes forward from About at position 3, so Beta at 2 is passed over and Bravo at 8
  // is found.
  EXPECT_EQ(CurrentTitle(), "Bravo");
  // A character outside '0'..'z' ends it at once.
  Type(Qt::Key_AsciiTilde, QStringLiteral("~"));
  EXPECT_EQ(W().TextRS->text(), "");
  EXPECT_TRUE(W().TextRS->isHidden());
  EXPECT_FALSE(W().TypeAheadTimer->isActive());
}

TEST_F(GridSearch, SpacesAndCaseAreIgnoredWhenTyping) {
  for (uint8_t mode : {1, 2}) {
    SCOPED_TRACE(int(mode));
    Start({"Xa b c", "A B C", "Other"}, [&](Settings& s) { s.RicDigitazione = mode; });
    Select(2, 0);
    // The clock stands still between the keys, so they join into "abc". Mode 1 matches only the
    // start of a title; mode 2 also accepts the text inside "Xa b c".
    for (char c : std::string("abc")) Type(c);
    EXPECT_EQ(CurrentTitle(), mode == 1 ? "A B C" : "Xa b c");
  }
}

TEST_F(GridSearch, EnterDuringACrossFadeLoadsNothing) {
  Start(kTitles);
  Select(0, 0);
  app().crossfade().MixingActive.Set();
  Type(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(app().playlist().CurrentSong.cell.title.empty());
}

TEST_F(GridSearch, TitleSearchOfTheSearchBox) {
  Start({"First", "Xèb", "Other"});
  W().cmdRicerca_Click();
  const QLabel& noResult = *W().SearchCtl->LabelNoMatch;
  Select(0, 0);
  // Case and the space drop out, also for the accented letter, and the match may lie inside the
  // title: "èb" is found in "Xèb".
  W().ricercaInlista("È b");
  EXPECT_EQ(Current(), "1,0");
  EXPECT_EQ(W().LbList->text().toStdString(), "Xèb - Singer 2");
  EXPECT_TRUE(noResult.isHidden());

  W().ricercaInlista("nothing like it");
  EXPECT_EQ(Current(), "1,0");
  EXPECT_FALSE(noResult.isHidden());
}

TEST_F(GridSearch, SearchButtonShowsTheBoxOnlyWithAListShown) {
  Start(kTitles);
  W().FrameList->hide();
  W().cmdRicerca->click();
  EXPECT_TRUE(W().SearchCtl->isVisible());
  EXPECT_TRUE(W().FrameList->isVisible());
  EXPECT_EQ(W().SearchCtl->labelStitle->text().toStdString(), "Search in F1");
  // The box, shown, takes the focus from Picture1 for its text.
  EXPECT_TRUE(W().SearchCtl->Text1->hasFocus());

  W().SearchCtl->hide();
  // Number 0 stands for no list shown; the button then leaves the box hidden and the focus on
  // Picture1.
  app().playlist().SongListNumber = 0;
  W().cmdRicerca->click();
  EXPECT_TRUE(W().SearchCtl->isHidden());
  EXPECT_TRUE(W().Picture1->hasFocus());
}

TEST_F(GridSearch, UpAndDownGoOnIntoTheNextColumnOnlyOnTheSecondPressAtTheEdge) {
  std::vector<std::string> titles;
  for (int i = 1; i <= 18; ++i) titles.push_back("Song " + std::to_string(i));  // four columns of five
  Start(titles);
  Grid().resize(200, Grid().height());  // one column in view, so the left column shows
  // Five rows to a column put Song 16 here; the second Up reaches Song 15 at the bottom of column
  // 2.
  Select(0, 3);
  Type(Qt::Key_Up);
  EXPECT_EQ(Current(), "0,3");
  Type(Qt::Key_Up);
  EXPECT_EQ(Current(), "4,2");
  EXPECT_EQ(Grid().columnAt(0), 2);

  Select(4, 1);
  Type(Qt::Key_Down);
  EXPECT_EQ(Current(), "4,1");
  Type(Qt::Key_Down);
  EXPECT_EQ(Current(), "0,2");
  // Going down keeps the column just left at the view's left edge, whereas going up put the newly
  // entered column there.
  EXPECT_EQ(Grid().columnAt(0), 1);

  // The last row of the last column is the end.
  Select(4, 3);
  // The 18 songs leave rows 3 and 4 of the last column without a song, yet the cell may stand
  // there, and further presses do not wrap.
  for (int i = 0; i < 3; ++i) Type(Qt::Key_Down);
  EXPECT_EQ(Current(), "4,3");
}

TEST_F(GridSearch, SideListsNeverChangeColumn) {
  for (uint8_t placement : {0, 2}) {
    SCOPED_TRACE(int(placement));
    Start(kTitles, [&](Settings& s) { s.PosSlist = placement; });
    Select(0, 0);
    // Two presses are what changes the column in the list at placement 1, so one press would prove
    // nothing here.
    for (int i = 0; i < 2; ++i) Type(Qt::Key_Up);
    EXPECT_EQ(Current(), "0,0");
    Select(10, 0);
    for (int i = 0; i < 2; ++i) Type(Qt::Key_Down);
    EXPECT_EQ(Current(), "10,0");
  }
}

TEST_F(GridSearch, FocusAndSelectionShowTheSongAndFeedTheMonitor) {
  Start({"Plain", "Audio"}, [](Settings& s) { s.SongListInKarmon = true; });
  ASSERT_TRUE(Grid().hasFocus());
  EXPECT_TRUE(W().LbList->isVisible());
  EXPECT_EQ(MouseAdvanced::HookedGrid(), W().MSfilesGrid);
  // Start-up may already have caused repaints, so only the difference made by the selection is
  // checked.
  const int32_t repaints = app().monitorSongGrid().Repaints;
  Select(1, 0);
  EXPECT_EQ(W().LbList->text().toStdString(), "Audio - Singer 2");
  EXPECT_EQ(app().monitorSongGrid().Repaints, repaints + 1);
  W().Picture1->setFocus();
  EXPECT_FALSE(W().LbList->isVisible());
  EXPECT_EQ(MouseAdvanced::HookedGrid(), nullptr);
}

TEST_F(GridSearch, ListButtonPopsTheSongListMenuOnTheBottomBar) {
  Start(kTitles);
  std::string popped;
  QPoint at;
  QTimer look;
  look.setSingleShot(true);
  // The click returns only once the menu has closed, so this callback, run from the menu's own
  // event loop, must both read the menu and close it. If no menu is up, `popped` stays empty and
  // the check fails.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      popped = menu->objectName().toStdString();
      at = menu->pos();
      menu->close();
    }
  });
  // Has to be started before the click, which would otherwise wait on the open menu.
  look.start(0);
  W().openList->click();
  EXPECT_EQ(popped, "PopSngList");
  // At the window's left edge (the toolkit moves it up where the screen ends).
  EXPECT_EQ(at.x(), W().mapToGlobal(QPoint(0, 0)).x());
}

}  // namespace
