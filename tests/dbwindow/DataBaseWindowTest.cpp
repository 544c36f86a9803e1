// The database window as the user opens and closes it: the grid's query from the filters and
// the selection, what each filter shows of a small song table, the window in place of the main
// window while a song plays, every way of closing it, its keys and wheel, a database that
// cannot be read, and its first opening after the program's own start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "platform/AtomicFile.h"
#include "platform/DataControl.h"
#include "platform/MidiFile.h"
#include "platform/Dialogs.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/EventLoop.h"
#include "support/Failures.h"
#include "support/RealMouse.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/SongRows.h"
#include "DatabaseWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::DbValue;
using platform::MsgAnswer;

// ---- The query's WHERE text ----

struct WhereCase {
  const char* name;
  // Zero leaves the list out of the query. Any other number in these cases is compared with
  // SongList as it stands, so 10 gives list 10 even though the combo calls it reserved.
  int list;
  // Index in the type filter's combo, not a type name: 1 is the MIDI group, 6 the two groove
  // types, 9 MP3 alone and 0 no filter.
  int type;
  // Each ID is followed by a comma, the last one too, which is the form DbSelection gives back
  // from SelectedIds().
  std::string ids;
  bool hide;
  std::string text;
  // In the order of the question marks in the text: the list number first, then the IDs as one
  // JSON array. The type is written into the text and binds nothing.
  std::vector<DbValue> values;
};

// The text is compared character by character, so spacing counts: after a list filter the hiding
// part reads "NOT IN (SELECT", while alone it reads "NOT IN(SELECT". A change to the spacing in
// BuildWhereClause has to be made here too.
TEST(DatabaseGridQuery, WhereTextBindsTheListAndTheSelectedIds) {
  const WhereCase cases[] = {
      {"nothing filters", 0, 0, "", false, "", {}},
      {"list 5, MIDI group", 5, 1, "", false, " where SongList = ? AND Type IN('MID','KAR')", {int64_t{5}}},
      {"MP3 alone", 0, 9, "", false, " where Type = 'MP3'", {}},
      {"IDs 12 and 15", 0, 0, "12,15,", false, " where ID IN(SELECT value FROM json_each(?))", {std::string("[12,15]")}},
      {"list 5 hiding the IDs", 5, 0, "12,15,", true, " where SongList = ? AND ID NOT IN (SELECT value FROM json_each(?))",
       {int64_t{5}, std::string("[12,15]")}},
      {"hiding alone", 0, 0, "12,15,", true, " where ID NOT IN(SELECT value FROM json_each(?))", {std::string("[12,15]")}},
      {"10 (res) is list 10", 10, 0, "", false, " where SongList = ?", {int64_t{10}}},
      {"type and IDs", 0, 6, "7,", false, " where Type IN('MGV','AGV') AND ID IN(SELECT value FROM json_each(?))",
       {std::string("[7]")}},
      // Whatever else a list handed over holds never reaches the query.
      {"not a number", 0, 0, "12,1) OR (1=1,15,", false, " where ID IN(SELECT value FROM json_each(?))",
       {std::string("[12,15]")}},
  };
  for (const WhereCase& c : cases) {
    DbSelection selection;
    // The selection is cut at its commas and a piece that is not a whole number is dropped. "12,1)
    // OR (1=1,15," has the pieces 12, "1) OR (1=1" and 15, so the bound array is [12,15].
    selection.SetSelectedIds(c.ids);
    selection.HideSelected = c.hide;
    const auto where = DataBaseW::BuildWhereClause(c.list, c.type, selection);
    EXPECT_EQ(where.text, c.text) << c.name;
    EXPECT_EQ(where.values, c.values) << c.name;
  }
}

// The grid's query sorts by column number, counted from 1 as SQL does, so 3 is Title. The ID query
// selects one column and cannot use that number; it has to name the column instead, and both must
// give the same order for their rows to match.
TEST(DatabaseGridQuery, OrderByTakesTheSortColumnNumberAndDirection) {
  DbWindowOptions options;
  options.sortColumn = 3;
  options.sortDescending = -1;
  const DataBaseW::WhereClause none;
  EXPECT_EQ(DataBaseW::GridQuery(none, options),
            "select ID,Songlist,Title,Interpreter as Artist,Author,File,Type,Karaoke,Tempo,ChOff,TempoP,Transpose,"
            "Volume,Media,TextFile,Ordine,Extra1 as Key From Songs ORDER BY 3 desc");
  EXPECT_EQ(DataBaseW::GridIdQuery(none, options), "select ID From Songs ORDER BY Title desc");
  // A column no query has is never sent.
  for (int32_t column : {0, 18, -4}) {
    // The grid's query has 17 columns, so 18 is the first number past the end, while 0 and -4 lie
    // before the start. They fall back to column 1, which the ID query spells as ID.
    options.sortColumn = column;
    options.sortDescending = 0;
    EXPECT_TRUE(DataBaseW::GridQuery(none, options).ends_with(" ORDER BY 1")) << column;
    EXPECT_EQ(DataBaseW::GridIdQuery(none, options), "select ID From Songs ORDER BY ID") << column;
  }
}

// The IDs are chosen so that one text ends with another: "12," and "2," are both found inside
// "112,". A plain text search would take 12 for present once 112 is there, or cut the tail off 112
// when removing 2.
TEST(DatabaseSelection, WholeIdsAreAddedOnceAndRemovedAlone) {
  DbSelection s;
  s.Add(112);
  s.Add(12);
  s.Add(12);
  EXPECT_EQ(s.SelectedIds(), "112,12,");
  EXPECT_EQ(s.Count(), 2);
  s.Remove(12);
  EXPECT_EQ(s.SelectedIds(), "112,");
  EXPECT_FALSE(s.Contains(12));
  EXPECT_TRUE(s.Contains(112));
  s.Remove(2);
  EXPECT_EQ(s.SelectedIds(), "112,");
}

TEST_F(DatabaseWindow, TypeFiltersShowTheirGroupsAndAnEmptyResultShowsZero) {
  InstallProgramFolders();
  SongRows rows(app());
  // One song for each type, so the number of types shown is also the number of rows, which the
  // loop below relies on for the label. They are all in list 2, which leaves list 7 empty.
  for (const char* type : {"MID", "KAR", "MGV", "AGV", "MP3", "CDG"}) rows.Add({{"Type", std::string(type)}, {"Songlist", int64_t{2}}});
  OpenFromMenu();
  ASSERT_TRUE(app().DataBaseWLoaded());
  EXPECT_EQ(Db().LabelShown->text().toStdString(), "Shown : 6");
  // Index in the type filter's combo. Index 2 takes MP3 and CDG together, while 10 takes CDG
  // alone.
  struct Case {
    int type;
    std::set<std::string> shown;
  } cases[] = {{1, {"MID", "KAR"}}, {6, {"MGV", "AGV"}}, {2, {"MP3", "CDG"}}, {10, {"CDG"}}, {0, {"MID", "KAR", "MGV", "AGV", "MP3", "CDG"}}};
  for (const Case& c : cases) {
    // Changing the index is enough to run the query again; the test never calls RefreshList
    // itself.
    Db().CmbFilterType->setCurrentIndex(c.type);
    EXPECT_EQ(ShownTypeSet(), c.shown) << Db().CmbFilterType->currentText().toStdString();
    EXPECT_EQ(Db().LabelShown->text().toStdString(), "Shown : " + std::to_string(c.shown.size()));
  }
  // The type filter is back at 0 after the last case, so the list alone empties the grid here.
  Db().cmbFilterList->setCurrentIndex(7);
  EXPECT_TRUE(ShownTypes().empty());
  EXPECT_EQ(Db().LabelShown->text().toStdString(), "Shown : 0");
  EXPECT_EQ(Db().LabelSelezionati->text().toStdString(), "Selected Songs : 0");
}

TEST_F(DatabaseWindow, ASelectionShowsOnlyItsSongsOrHidesThemAndAFilterChangeDropsIt) {
  InstallProgramFolders();
  SongRows rows(app());
  std::vector<int32_t> ids;
  for (int n = 0; n < 5; ++n) ids.push_back(rows.Add({{"Type", std::string("MID")}, {"Title", "Song " + std::to_string(n)}}));
  DataBaseW& db = Db();
  // The second and fourth of five songs, so neither the first row nor a run of neighbours could
  // pass for the right answer.
  db.Selection.SetSelectedIds(std::to_string(ids[1]) + "," + std::to_string(ids[3]) + ",");
  ASSERT_TRUE(db.RefreshList());
  EXPECT_EQ(db.GridModel->rowCount(), 2);
  EXPECT_EQ(db.GridModel->IdAt(0), ids[1]);
  EXPECT_EQ(db.LabelSelezionati->text().toStdString(), "Selected Songs : 2");
  // The same two IDs now mean the opposite: 5 songs less 2 hidden leaves 3.
  db.Selection.HideSelected = true;
  ASSERT_TRUE(db.RefreshList());
  // Resetting the flag does not touch the grid, which still holds the three rows of the last
  // refresh.
  db.Selection.HideSelected = false;
  EXPECT_EQ(db.GridModel->rowCount(), 3);
  db.Selection.CtrlDown = true;
  // Index 1 lets all five MID songs through. Five rows therefore prove that the selection was
  // dropped before the query ran; had it been kept, two would be shown.
  db.CmbFilterType->setCurrentIndex(1);
  EXPECT_TRUE(db.Selection.Empty());
  EXPECT_FALSE(db.Selection.CtrlDown);
  EXPECT_EQ(db.GridModel->rowCount(), 5);
}

TEST_F(DatabaseWindow, TheWindowListsHoldTheListNamesAndFixedItems) {
  InstallProgramFolders();
  // The combos take the names from this table when they are filled, so the name has to be in place
  // before FillWindowLists().
  app().playlist().SongListTable[21].name = "Rock";
  DataBaseW& db = Db();
  db.FillWindowLists();
  // "All lists of songs" plus 40 lists, so in this combo the index equals the list number and 0
  // means no filter.
  EXPECT_EQ(db.cmbFilterList->count(), 41);
  EXPECT_EQ(db.cmbFilterList->itemText(0).toStdString(), "All lists of songs");
  EXPECT_EQ(db.cmbFilterList->itemText(10).toStdString(), "10 (res)");
  EXPECT_EQ(db.cmbFilterList->itemText(21).toStdString(), "c+F1 - 21 : Rock");
  EXPECT_TRUE(db.cmbFilterList->itemText(40).startsWith(QStringLiteral("s+c+F10 - 40 : ")));
  // ListCombo has no leading item for all lists, so list 21 stands at index 20, one lower than in
  // the filter combo. Its key prefix is also written without the plus sign: "cF1" here, "c+F1"
  // there.
  EXPECT_EQ(db.ListCombo->itemText(20).toStdString(), "cF1 - 21 : Rock");
  EXPECT_EQ(db.ListCombo2->itemText(9).toStdString(), "F10 - 10 (reserved)");
  EXPECT_EQ(db.ListCombo3->itemText(39).toStdString(), "Shift+Ctrl+F10 - 40");
  EXPECT_EQ(db.CmbFilterType->count(), 24);
  EXPECT_EQ(db.CmbFilterType->itemText(23).toStdString(), "AGV (Audio Groove)");
  EXPECT_EQ(db.KeyCombo->count(), 30);
  for (int i = 0; i < db.KeyCombo->count(); ++i) EXPECT_EQ(db.KeyCombo->itemText(i).size(), 4) << i;
  EXPECT_EQ(db.YNCombo->count(), 2);
  EXPECT_EQ(db.ComboVisual->itemText(2).toStdString(), "Ultra Compact");
}

TEST_F(DatabaseWindow, OpeningWhileASongPlaysAsksAndNoLeavesItPlaying) {
  InstallProgramFolders();
  SongRows(app()).Add({{"Type", std::string("MID")}});
  Main().show();
  PlayASong();
  // Answers are queued before the action that asks, since the question is put and answered within
  // the call.
  dialogs().AnswerMessage(MsgAnswer::No);
  OpenFromMenu();
  EXPECT_TRUE(ShowedDialog("Warning!", "Open screen Database ?"));
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(Main().isVisible());
  // DataBaseWLoaded() is tested first because Db() builds the window when there is none, and the
  // check must not create what it looks for.
  EXPECT_FALSE(app().DataBaseWLoaded() && Db().isVisible());

  dialogs().AnswerMessage(MsgAnswer::Yes);
  // Any number but 0 will do: it shows that opening the window closes the song list, which the
  // check for 0 below could not tell otherwise.
  app().playlist().SongListNumber = 3;
  OpenFromMenu();
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(Main().isVisible());
  ASSERT_TRUE(Db().isVisible());
  EXPECT_TRUE(Db().DataGrid->isVisible());
  EXPECT_EQ(Db().GridModel->rowCount(), 1);
  EXPECT_EQ(app().playlist().SongListNumber, 0);
  // The window stands in for the main window, so it takes over its size.
  EXPECT_EQ(Db().geometry().size(), Main().geometry().size());
  EXPECT_TRUE(dialogs().unexpected().empty());
}

// Each way back ends with the main window shown, no song list open, the options written and
// the file let go.
TEST_F(DatabaseWindow, EveryWayOfClosingGoesBackToThePerformanceScreen) {
  InstallProgramFolders();
  struct Way {
    const char* name;
    // Each way is run on a window opened anew, and must do the whole hand-back by itself,
    // whichever signal, key or command starts it.
    std::function<void()> close;
  } ways[] = {
      {"the x label", [this] { emit Db().LabelClose->clicked(); }},
      {"the close button, Yes",
       [this] {
         dialogs().AnswerMessage(MsgAnswer::Yes);
         Db().CmdClose->click();
       }},
      {"Ctrl+Alt+P", [this] { Key(&Db(), QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier); }},
      {"Back to Performance mode", [this] { app().browseW().RunCommand(QStringLiteral("popDB8"), -1); }},
      {"the window's own close", [this] { Db().close(); }},
  };
  Main().show();
  for (const Way& way : ways) {
    OpenFromMenu();
    ASSERT_TRUE(Db().isVisible()) << way.name;
    // Removing the file first makes sure that the one read below was written by this closing and
    // not by an earlier way in the loop.
    fs::remove(OptionsFile());
    app().playlist().SongListNumber = 4;
    // A width changed by hand, to be found again in the options. It is stored in units of a
    // fifteenth of a pixel at 96 dpi: 200 * 15 = 3000.
    Db().DataGrid->setColumnWidth(3, 200);
    way.close();
    EXPECT_TRUE(Main().isVisible()) << way.name;
    EXPECT_EQ(app().playlist().SongListNumber, 0) << way.name;
    // The connection must be let go along with the window, so that the database file can be
    // replaced or opened elsewhere.
    EXPECT_FALSE(app().dataBaseWData1().IsOpen()) << way.name;
    DbWindowOptions written;
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(OptionsFile(), bytes)) << way.name;
    ASSERT_TRUE(DataBaseW::ParseOptionsFile(bytes, written)) << way.name;
    EXPECT_EQ(written.columnWidths[3], 3000) << way.name;  // 200 pixels at 96 dpi
    EXPECT_TRUE(WindowGone()) << way.name;
  }
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(DatabaseWindow, TheCloseButtonAnsweredNoKeepsTheWindow) {
  InstallProgramFolders();
  Main().show();
  OpenFromMenu();
  // The box is the same as for the Yes answer above; No must leave both windows as they were, with
  // the database window in front and the main window hidden.
  dialogs().AnswerMessage(MsgAnswer::No);
  Db().CmdClose->click();
  EXPECT_TRUE(ShowedDialog("Warning!", "Return to 'Performance' screen ?"));
  EXPECT_TRUE(Db().isVisible());
  EXPECT_FALSE(Main().isVisible());
}

TEST_F(DatabaseWindow, ClosingWhenTheOptionsCannotBeWrittenStillGoesBack) {
  InstallProgramFolders();
  Main().show();
  OpenFromMenu();
  // The options as they stand after the opening, for a byte by byte comparison once the write has
  // failed.
  const std::string before = [&] {
    std::string bytes;
    platform::ReadWholeFile(OptionsFile(), bytes);
    return bytes;
  }();
  app().playlist().SongListNumber = 4;
  // Gives the closing something new to write, so an unchanged file below means that the write
  // failed and not that there was nothing to save.
  Db().DataGrid->setColumnWidth(3, 200);
  EXPECT_TRUE(RunWithReadOnlyFolder(home(), [&] {
    // The x label closes without a question. The folder is read-only just while this runs, and the
    // failed write must neither stop the return to the main window nor cut the old file short.
    emit Db().LabelClose->clicked();
    return true;
  }));
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(app().playlist().SongListNumber, 0);
  std::string after;
  platform::ReadWholeFile(OptionsFile(), after);
  EXPECT_EQ(after, before);
}

TEST_F(DatabaseWindow, CtrlAltDInTheMainWindowOpensItAndTheHandOffStaysHooked) {
  InstallProgramFolders();
  Main().show();
  Key(&Main(), QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(app().DataBaseWLoaded());
  EXPECT_TRUE(Db().isVisible());
  EXPECT_FALSE(Main().isVisible());
  // A later start's song still reaches the program.
  EXPECT_TRUE(app().receiveMessage().Hooked());
  const std::string song = Song("handed.mid", SmfBuilder(0, 500).NoteOn(100, 1, 60, 90).NoteOff(500, 1, 60).Bytes());
  // Called directly with the song's path, in place of a second start of the program. The song must
  // become the current one although the main window is hidden.
  app().receiveMessage().ReadHandOff(song);
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, song);
}

TEST_F(DatabaseWindow, WheelScrollsFiveLinesWhateverTheTurn) {
  InstallProgramFolders();
  SongRows rows(app());
  // Enough rows that the scroll bar has room to move; with a grid that fits its window every turn
  // would move it by 0.
  for (int n = 0; n < 200; ++n) rows.AddEmpty();
  Main().show();
  OpenFromMenu();
  QTableView* grid = Db().DataGrid;
  grid->setFocus();
  // The focus arrives through the event loop, so the test waits for it before it sends the wheel.
  ASSERT_TRUE(ProcessEventsUntil([&] { return grid->hasFocus(); }));
  QScrollBar* bar = grid->verticalScrollBar();
  // Just the sign of the turn counts, so 480 moves as far as 120. The order keeps the bar off its
  // upper end: from the top it goes to 5, 10, 5, 0, stays at 0 for no turn, then 5. Another upward
  // turn before the last one would be cut off at 0 and fail.
  const struct {
    int rotation;
    int moved;
  } turns[] = {{-120, 5}, {-120, 5}, {120, -5}, {480, -5}, {0, 0}, {-480, 5}};
  for (const auto& turn : turns) {
    const int before = bar->value();
    QWheelEvent wheel(QPointF(10, 10), grid->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, turn.rotation),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_EQ(bar->value() - before, turn.moved) << turn.rotation;
  }
}

TEST_F(DatabaseWindow, ModifierFlagsFollowTheKeysHeldInTheWindow) {
  InstallProgramFolders();
  DataBaseW& db = Db();
  DbSelection& s = db.Selection;
  // Ctrl and Shift together set neither flag; each flag needs its modifier alone.
  Key(&db, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(s.CtrlDown);
  EXPECT_FALSE(s.ShiftDown);
  Key(&db, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(s.CtrlDown);
  Key(&db, QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier);
  EXPECT_TRUE(s.ShiftDown);
  // A release with Shift still held keeps it; every release drops Ctrl.
  Key(&db, QEvent::KeyRelease, Qt::Key_B, Qt::ShiftModifier);
  EXPECT_TRUE(s.ShiftDown);
  EXPECT_FALSE(s.CtrlDown);
  // Releasing the Shift key itself, whatever the window system reports as still held.
  Key(&db, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_FALSE(s.ShiftDown);
  // Pressing the Ctrl key itself, reported with no modifier yet.
  Key(&db, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  EXPECT_TRUE(s.CtrlDown);
  // Ctrl+K is a shortcut, not the start of a selection, so it clears the flag that the Ctrl key
  // has just set, even with Ctrl still held.
  Key(&db, QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
  EXPECT_FALSE(s.CtrlDown);
}

// The window's Help label opens the guide as the main window's does; Ctrl+K, the karaoke
// monitor's key, opens nothing and says nothing.
TEST_F(DatabaseWindow, HelpLabelOpensTheGuideAndCtrlKChangesNothing) {
  InstallProgramFolders();
  Main().show();
  OpenFromMenu();
  // Kept to show that Ctrl+K leaves no message in the status label.
  const QString before = Db().LabelStatus->text();
  emit Db().LabelHelp->clicked();
  ASSERT_FALSE(fileManager().opened().empty());
  EXPECT_TRUE(fileManager().opened().back().ends_with("Lyravox Vido Help EN.pdf"));
  Key(&Db(), QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(Db().LabelStatus->text(), before);
}

// A database that cannot be read: the user is told, the main window stays, and the next
// opening tries again from the start.
TEST_F(DatabaseWindow, ADamagedDatabaseShowsTheErrorAndLeavesTheMainWindow) {
  InstallProgramFolders();
  SongRows(app()).Add({{"Type", std::string("KAR")}});
  Main().show();
  const std::string database = DataBaseW::percDATABASE(app());
  std::string good;
  ASSERT_TRUE(platform::ReadWholeFile(database, good));
  // Both connections and the window are released before the file is overwritten. An open
  // connection could go on answering from pages it has already read, and the damage would not be
  // noticed.
  app().mainwData1().Close();
  app().dataBaseWData1().Close();
  app().ReleaseDataBaseW();
  ASSERT_TRUE(WindowGone());
  // 8192 bytes of 'x' do not begin with SQLite's header, so the file is refused as soon as it is
  // read.
  std::ofstream(database, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
  dialogs().clearShown();
  OpenFromMenu();
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().shown().back().title, "Error!");
  EXPECT_TRUE(Main().isVisible());
  EXPECT_TRUE(WindowGone());
  // Built hidden, as the start-up builds it: the failed load leaves nothing set.
  DataBaseW& failed = Db();
  EXPECT_FALSE(failed.Loaded());
  EXPECT_EQ(failed.Loading, 0);

  // The failed opening may have left a connection to the damaged file, so it is closed before the
  // good bytes go back.
  app().dataBaseWData1().Close();
  std::ofstream(database, std::ios::binary | std::ios::trunc) << good;
  OpenFromMenu();
  ASSERT_TRUE(Db().isVisible());
  EXPECT_EQ(Db().GridModel->rowCount(), 1);
  EXPECT_FALSE(Main().isVisible());
}

// The program's own start, which builds the database window hidden before the menus have read
// the song lists' names.
class StartedProgram : public AppFixture {
 protected:
  // Prepares the folders and the database and nothing more, so that the test can change a list's
  // name before StartUp() reads it.
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }
};

TEST_F(StartedProgram, TheFirstOpeningOfTheDatabaseWindowShowsTheListNamesAsLaterOnesDo) {
  {
    // The block ends the connection before the restart, so the program finds the changed name in a
    // file nobody holds open.
    std::string error;
    const std::string path = DataBaseW::percDATABASE(app());
    auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(db->Execute("UPDATE SongList SET Nome = 'Ballads' WHERE ID = 22"));
  }
  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  // The first round uses the window that the start built, the second one built after the first was
  // closed. Both must show the same names.
  for (const char* opening : {"first", "second"}) {
    SCOPED_TRACE(std::string(opening) + " opening");
    app().browseW().RunCommand(QStringLiteral("ApriDB"), -1);
    ASSERT_TRUE(app().DataBaseWLoaded());
    DataBaseW& db = app().dataBaseW();
    ASSERT_TRUE(db.isVisible());
    EXPECT_EQ(db.cmbFilterList->itemText(1).toStdString(), "F1 - 1 : Song list 1");
    EXPECT_EQ(db.cmbFilterList->itemText(22).toStdString(), "c+F2 - 22 : Ballads");
    EXPECT_EQ(db.ListCombo->itemText(0).toStdString(), "F1 - 1 : Song list 1");
    EXPECT_EQ(db.ListCombo->itemText(21).toStdString(), "cF2 - 22 : Ballads");
    QTest::mouseClick(db.LabelClose, Qt::LeftButton);
    // Qt deletes a window marked for later deletion when this event is delivered, so it is sent by
    // hand. Without it the second round could meet the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(app().DataBaseWLoaded());
  }
}

}  // namespace
