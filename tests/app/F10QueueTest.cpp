// The play queue's procedures through the program's own start-up: adding, deleting, and a
// queue file that does not read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <fstream>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"

namespace {

class F10Queue : public AppFixture {
 protected:
  void Start(const std::function<void(Settings&)>& change = [](Settings&) {}) {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    ASSERT_TRUE(StartWithSettings(change));
  }
  // List 10 shown, holding the songs "1".."n", each added by its path.
  void ShowQueueOf(int n) {
    app().playlist().SongListNumber = 10;
    for (int i = 1; i <= n; ++i) U().AddToF10List("/m/" + std::to_string(i) + ".mid");
  }
  void Select(int row, int column) { Grid().setCurrentIndex(SongModelOf(app()).index(row, column)); }
  Utility& U() { return app().utility(); }
  SongGridView& Grid() { return *app().mainw().MSfilesGrid; }
  F10ListArray& Queue() { return app().playlist().F10List; }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (int i = 0; i < Queue().Count; ++i) titles.push_back(Queue().Entries[size_t(i)].title);
    return titles;
  }
};

TEST_F(F10Queue, PathEntryAndGridCopies) {
  Start();
  U().AddToF10List("/m/My Song.Kar");
  ASSERT_EQ(Queue().Count, 1);
  const SongCell& entry = Queue().Entries[0];
  EXPECT_EQ(entry.title, "My Song");
  EXPECT_EQ(entry.path, "/m/My Song.Kar");
  EXPECT_EQ(entry.type, "Kar");
  EXPECT_EQ(entry.id, 0);
  EXPECT_EQ(entry.karaoke, 0);
  EXPECT_EQ(entry.line2, "");

  app().playlist().SongListNumber = 10;
  app().browseW().aggiornaF10();
  Select(0, 0);
  U().AddToF10List("");  // the same song again stands twice
  Select(2, 0);          // the empty cell after the last entry holds no song
  U().AddToF10List("");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"My Song", "My Song"}));
}

TEST_F(F10Queue, AddingStopsAt2000WithoutAMessage) {
  Start();
  for (int i = 0; i < 2001; ++i) U().AddToF10List("/m/a.mid");
  EXPECT_EQ(Queue().Count, 2000);
  EXPECT_TRUE(Queue().Entries[2000].title.empty());
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(F10Queue, DeleteRemovesTheCurrentCellsEntry) {
  Start([](Settings& s) {
    s.PosSlist = 1;
    s.RowsSlist = 5;
  });
  ShowQueueOf(9);
  Select(2, 1);  // 2 + 1 × 5
  U().DeleteFromF10List();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "9"}));
  EXPECT_EQ(SongModelOf(app()).index(2, 1).data().toString(), "9");
  EXPECT_EQ(Grid().currentIndex(), SongModelOf(app()).index(2, 1));

  Select(3, 1);  // the empty cell after the last entry
  U().DeleteFromF10List();
  EXPECT_EQ(Queue().Count, 8);
}

TEST_F(F10Queue, EmptiedQueueLeavesNoSongInTheGrid) {
  Start();
  ShowQueueOf(3);
  U().ClearF10List();
  EXPECT_EQ(Queue().Count, 0);
  EXPECT_TRUE(app().playlist().SongGrid.At(0, 0).title.empty());
}

TEST_F(F10Queue, BadFileKeepsTheQueueAndSaysSo) {
  Start();
  U().AddToF10List("/m/keep.mid");
  const std::string path = JoinPath(home(), "bad.f10list");
  std::ofstream(path, std::ios::binary) << "x,\"\",#FALSE#,\"T\",\"/p\",\"MID\"\r\n";
  EXPECT_FALSE(U().ReadF10ListFile(path));
  EXPECT_TRUE(ShowedDialog("Error!", "*  - Invalid file"));
  EXPECT_EQ(Titles(), std::vector<std::string>{"keep"});
}

TEST_F(F10Queue, SavedQueueLoadsBack) {
  Start();
  U().AddToF10List("/m/a.cdg");
  const std::string path = JoinPath(home(), "q.f10list");
  dialogs().AnswerSaveFile(path);
  U().SaveF10ListFile();
  U().ClearF10List();
  dialogs().AnswerOpenFile(path);
  U().LoadF10ListFile();
  EXPECT_EQ(Titles(), std::vector<std::string>{"a"});
  // The queue and its file keep the CD+G file; only the shown cell plays its MP3.
  EXPECT_EQ(Queue().Entries[0].path, "/m/a.cdg");
  EXPECT_EQ(app().playlist().SongListNumber, 10);
  EXPECT_EQ(app().playlist().SongGrid.At(0, 0).path, "/m/a.mp3");
  std::ifstream saved(path, std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(saved), {}).find("\"/m/a.cdg\""), std::string::npos);
}

TEST_F(F10Queue, TheKeysAndMenusOfTheRunningProgramFillShowAndEmptyTheQueue) {
  Start();
  Mainw& main = app().mainw();
  main.OpenSongList(44);  // the demo songs of the program folder
  ASSERT_FALSE(app().playlist().SongGrid.At(0, 0).title.empty());
  const auto key = [&](int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(&Grid(), &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(&Grid(), &release);
  };
  Select(0, 0);
  key(Qt::Key_Insert);
  Select(1, 0);
  app().browseW().RunCommand(QStringLiteral("PopIntoF10"), -1);
  const std::string first = app().playlist().SongGrid.At(0, 0).title;
  const std::string second = app().playlist().SongGrid.At(1, 0).title;
  EXPECT_EQ(Titles(), (std::vector<std::string>{first, second}));

  // Delete acts only on the queue shown.
  app().browseW().RunCommand(QStringLiteral("PopDelFromF10"), -1);
  EXPECT_EQ(Queue().Count, 2);
  main.OpenSongList(10);
  EXPECT_EQ(app().playlist().SongListNumber, 10);
  EXPECT_TRUE(main.FrameList->isVisibleTo(&main));
  EXPECT_EQ(SongModelOf(app()).index(1, 0).data().toString().toStdString(), second);
  Select(0, 0);
  key(Qt::Key_Delete);
  EXPECT_EQ(Titles(), (std::vector<std::string>{second}));

  // Saved and loaded back through the File menu's items.
  const std::string file = home() + "/USER/queue.f10list";
  dialogs().AnswerSaveFile(file);
  app().browseW().RunCommand(QStringLiteral("fileSf10"), -1);
  app().browseW().RunCommand(QStringLiteral("PopSvuotaF10"), -1);
  EXPECT_EQ(Queue().Count, 0);
  EXPECT_TRUE(SongModelOf(app()).index(0, 0).data().toString().isEmpty());
  // Nothing of the old queue plays from the emptied grid.
  ASSERT_TRUE(app().playlist().CurrentSong.cell.path.empty());
  Select(0, 0);
  main.MSfilesGrid_DblClick();
  EXPECT_TRUE(app().playlist().CurrentSong.cell.path.empty());
  dialogs().AnswerOpenFile(file);
  app().browseW().RunCommand(QStringLiteral("FileLoadF10"), -1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{second}));
  EXPECT_EQ(app().playlist().SongListNumber, 10);
  EXPECT_EQ(SongModelOf(app()).index(0, 0).data().toString().toStdString(), second);
}


// What the song-cell menu showed when a press on a cell opened it.
struct SongMenuSeen {
  bool shown = false;
  std::string book, quickEdit;
  bool quickEditEnabled = false, saveEnabled = false, deleteEnabled = false, bookIsDefault = false;
};

TEST_F(F10Queue, ARightClickOnASongCellOpensTheSongMenuCaptionedForIt) {
  const std::string longTitle = "A Title Of Forty Characters In All Here";  // 39
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  {
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(InsertSongs(*db, {{1, 1, longTitle, "Singer", "", "/songs/a.kar", "KAR", "Y"},
                                  {2, 1, "Short", "Singer", "", "/songs/b.kar", "KAR", "Y"}}));
  }
  Start();
  Mainw& main = app().mainw();
  BrowseW& menus = app().browseW();
  // A press delivered as the toolkit does, to the grid's cells; with `add` the menu's
  // add-to-queue item is chosen, else the menu is closed.
  const auto press = [&](int row, Qt::MouseButton button, bool add) {
    SongMenuSeen seen;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      seen.shown = menu->objectName() == "popOnList";
      QAction* book = menus.Item(QStringLiteral("Prenota"));
      seen.bookIsDefault = menu->defaultAction() == book;
      seen.book = book->text().toStdString();
      seen.quickEdit = menus.Item(QStringLiteral("QuickEdit"))->text().toStdString();
      seen.quickEditEnabled = menus.Item(QStringLiteral("QuickEdit"))->isEnabled();
      seen.saveEnabled = menus.Item(QStringLiteral("PopSaveF10"))->isEnabled();
      seen.deleteEnabled = menus.Item(QStringLiteral("PopDelFromF10"))->isEnabled();
      menu->close();
      if (add) menus.Item(QStringLiteral("PopIntoF10"))->trigger();
    });
    look.start(0);
    const QPoint at = Grid().visualRect(SongModelOf(app()).index(row, 0)).center();
    QMouseEvent event(QEvent::MouseButtonPress, at, Grid().viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(Grid().viewport(), &event);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Grid().viewport()->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Grid().viewport(), &release);
    return seen;
  };

  main.resize(1024, 700);
  main.show();
  // Hidden in this build, and a hidden item reads as disabled: shown here to read the states
  // the press gives them.
  for (const char* item : {"QuickEdit", "PopSaveF10"}) menus.Item(QString::fromLatin1(item))->setVisible(true);
  ASSERT_EQ(app().playlist().SongListNumber, 1);
  // A database song: its title, cut to 32 characters, in both captions; the pressed cell is the
  // one the menu acts on.
  SongMenuSeen seen = press(1, Qt::RightButton, true);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.bookIsDefault);
  EXPECT_EQ(seen.book, "Book Song :Short");
  EXPECT_EQ(seen.quickEdit, "Quick Edit: Short");
  EXPECT_TRUE(seen.quickEditEnabled);
  EXPECT_FALSE(seen.saveEnabled);
  EXPECT_FALSE(seen.deleteEnabled);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Short"}));
  seen = press(0, Qt::RightButton, true);
  EXPECT_EQ(seen.book, "Book Song :" + longTitle.substr(0, 32));
  EXPECT_EQ(seen.quickEdit, "Quick Edit: " + longTitle.substr(0, 32));
  EXPECT_TRUE(seen.saveEnabled);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Short", longTitle}));

  // A left press captions the items but opens nothing.
  seen = press(1, Qt::LeftButton, false);
  EXPECT_FALSE(seen.shown);
  EXPECT_EQ(menus.Item(QStringLiteral("Prenota"))->text().toStdString(), "Book Song :Short");

  // In the queue and among the demo songs the cells are files: no quick edit.
  for (uint8_t list : {uint8_t{10}, uint8_t{44}}) {
    SCOPED_TRACE(int(list));
    main.OpenSongList(list);
    seen = press(0, Qt::RightButton, false);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.quickEdit, "Quick Edit");
    EXPECT_FALSE(seen.quickEditEnabled);
    EXPECT_EQ(seen.deleteEnabled, list == 10);
  }
}

}  // namespace
