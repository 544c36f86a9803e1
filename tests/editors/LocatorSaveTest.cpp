// The save of the song editor's locators into table Locatori: what a row holds, its first
// and later saves, a table without the jump marks' column, a song not in the database, a
// database that cannot be written, and the loader reading back what was saved.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <optional>
#include <string>

#include "EditorSong.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "editors/songeditor/Edit.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "platform/SqlDatabase.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/Failures.h"

namespace {

// The tests set locators on the page as a user does, with right clicks on the track picture, the
// menus and the rename dialog, then save with CommandSAVE_Click. RowsOf, Column and Marked read
// the result with SQL of their own, so the check does not lean on the loader; one test also loads
// the song again to see both sides agree. The notice in LabelSave tells how the save ended.
class LocatorSave : public EditorSong {
 protected:
  platform::SqlDatabase& Db() { return Rows().Db(); }
  int64_t RowsOf(int32_t id) {
    return platform::DbInt(*Db().Scalar("SELECT count(*) FROM Locatori WHERE ID_Song = ?", {int64_t{id}}));
  }
  // The column's name is joined into the text because a bound parameter cannot stand for a name in
  // SQL. The oldest row is read, so RowsOf has to show that it is the only one.
  platform::DbValue Column(int32_t id, const std::string& column) {
    return *Db().Scalar("SELECT " + column + " FROM Locatori WHERE ID_Song = ? ORDER BY rowid LIMIT 1", {int64_t{id}});
  }
  // Any value but 0 counts as marked; the tests themselves write -1.
  bool Marked(int32_t id) {
    return platform::DbInt(*Db().Scalar("SELECT Locators FROM Songs WHERE ID = ?", {int64_t{id}})) != 0;
  }
  std::string Status() { return W().LabelSave->text().toStdString(); }
  // Waits on the song clock and keeps a running playback going, so that two calls can follow one
  // playback across a jump.
  void PlayTo(int32_t ms) {
    if (!app().timer().state().Running) StartTimer(10);
    TickUntil([&] { return M().songClock().Clock >= ms; });
  }
};

TEST_F(LocatorSave, ASongNotInTheDatabaseIsNotSaved) {
  Edit& editor = ShowEditor();
  ASSERT_TRUE(Load(MidiSong(10), "MID", 0, "My Song"));
  // A locator is set first, so that there is something to save and only the song's ID of 0 stands
  // in the way.
  editor.PictureEdit_MouseDown(Qt::RightButton, 8, 80);
  editor.CommandSAVE_Click();
  EXPECT_EQ(Status(), "Loc. Points not saved ' My Song ' It must first be imported into the database");
  EXPECT_TRUE(W().LabelSave->isVisible());
  // Counts the whole table, as there is no song ID to ask for.
  EXPECT_EQ(platform::DbInt(*Db().Scalar("SELECT count(*) FROM Locatori")), 0);
}

// Locators set on the page, saved twice, then read back by the song's next load.
TEST_F(LocatorSave, TheFirstSaveAddsTheRowAndLaterSavesChangeIt) {
  // A table made before the jump marks had their column.
  ASSERT_TRUE(Db().Execute("ALTER TABLE Locatori DROP COLUMN LocStruct"));
  const int32_t id = AddSong("MID", "My Song");
  const std::string song = MidiSong(40);
  ASSERT_TRUE(Load(song, "MID", id));
  Edit& editor = ShowEditor();
  // At 250 ms to a pixel, x = 40, 80 and 120 give 10000, 20000 and 30000, which go to locators 1,
  // 2 and 3 in that order.
  for (int x : {40, 80, 120}) editor.PictureEdit_MouseDown(Qt::RightButton, x, 80);
  editor.FlexLocatori->setCurrentCell(0, 2);
  ASSERT_TRUE(ChooseInPopup(app(), [&] { editor.CmdJump_Click(); }, "PopJumpto", 7));
  // Column 9 is locator 10, which has no position. Its loop has to be saved all the same.
  editor.FlexLocatori->setCurrentCell(0, 9);
  ASSERT_TRUE(ChooseInPopup(app(), [&] { editor.CmdLoop_Click(); }, "PopJumpto", 1));
  editor.FlexLocatori->setCurrentCell(0, 1);
  dialogs().AnswerInputText(std::string("Chorus"));
  editor.RenameLocator();
  editor.labelStart_Click(1);
  editor.labelEnd_Click(3);

  editor.CommandSAVE_Click();
  EXPECT_EQ(Status(), "Loc. Points saved into the database : My Song  ID: " + std::to_string(id));
  EXPECT_EQ(RowsOf(id), 1);
  EXPECT_TRUE(Marked(id));
  // The column was dropped at the start of the test, so this query works only because the save has
  // added it again.
  const std::string marks = platform::DbText(Column(id, "LocStruct"));
  ASSERT_EQ(marks.size(), 20u);
  EXPECT_EQ(marks[4], '7') << "locator 3 jumps once to 7";
  EXPECT_EQ(marks[19], '1') << "locator 10 always jumps to 1";
  // Twenty characters less the two marks that were set leave 18 without a mark.
  EXPECT_EQ(std::count(marks.begin(), marks.end(), 'x'), 18);
  EXPECT_EQ(platform::DbInt(Column(id, "Loc2")), 20000);
  EXPECT_EQ(platform::DbText(Column(id, "Name2")), "Chorus");
  EXPECT_EQ(platform::DbInt(Column(id, "Loc4")), 0);

  editor.FlexLocatori->setCurrentCell(0, 0);
  editor.LocInc_MouseDown();
  editor.CommandSAVE_Click();
  EXPECT_EQ(RowsOf(id), 1) << "the second save changes the row";
  // The nudge after the first save moved locator 1 from 10000 to 10030.
  EXPECT_EQ(platform::DbInt(Column(id, "Loc1")), 10030);

  // The song's next load reads back what was saved.
  ASSERT_TRUE(Load(MidiSong(10, "other.mid"), "MID", AddSong("MID")));
  // The other song's load has emptied the slots, so what is compared below can come only from the
  // database.
  ASSERT_EQ(Loc().Slots[1].Position, 0);
  ASSERT_TRUE(Load(song, "MID", id));
  // Element 0 is a filler, so that the index is the locator's number.
  const int32_t positions[] = {0, 10030, 20000, 30000, 0, 0, 0, 0, 0, 0, 0};
  const char* labels[] = {"", "Loc1", "Chorus", "Loc3", "", "", "", "", "", "", ""};
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Loc().Slots[n].Position, positions[n]);
    EXPECT_EQ(Loc().Slots[n].Label, labels[n]);
  }
  EXPECT_EQ(Loc().Slots[3].JumpOnce, '7');
  EXPECT_EQ(Loc().Slots[10].JumpAlways, '1');
  EXPECT_EQ(Loc().StartSlot, 1);
  EXPECT_EQ(Loc().EndSlot, 3);
  EXPECT_EQ(W().CmdLoc1[1]->toolTip(), "Chorus") << "the main window's locator buttons";
}

TEST_F(LocatorSave, ASongMarkedAsHavingLocatorsWithoutItsRowGetsANewRow) {
  const int32_t id = AddSong("MID");
  // The song is marked, but no row is added to Locatori. An UPDATE alone would match nothing and
  // leave the count at 0.
  ASSERT_TRUE(Db().Execute("UPDATE Songs SET Locators = -1 WHERE ID = ?", {int64_t{id}}));
  ASSERT_TRUE(Load(MidiSong(20), "MID", id));
  Edit& editor = ShowEditor();
  editor.PictureEdit_MouseDown(Qt::RightButton, 20, 80);
  editor.CommandSAVE_Click();
  EXPECT_EQ(RowsOf(id), 1);
  // x = 20 at 250 ms to a pixel.
  EXPECT_EQ(platform::DbInt(Column(id, "Loc1")), 5000);
}

// The jump-once mark the player used in this playback is still the one the user set.
TEST_F(LocatorSave, AJumpOnceUsedInThisPlaybackIsSavedAsSet) {
  const int32_t id = AddSong("MID");
  std::string marks(20, 'x');
  marks[4] = '7';
  ASSERT_TRUE(Db().Execute("UPDATE Songs SET Locators = -1 WHERE ID = ?", {int64_t{id}}));
  Rows().AddLocator(id, {{"Loc3", int64_t{2000}}, {"Loc7", int64_t{20000}}, {"LocStruct", marks}});
  ASSERT_TRUE(Load(MidiSong(30), "MID", id));
  Edit& editor = ShowEditor();
  // Goes past locator 3 at 2000, where the jump to locator 7 at 20000 is due. The second wait then
  // ends soon after the jump, without playing the 17 seconds between.
  PlayTo(2500);
  PlayTo(20100);
  // Stops the test unless the jump has happened, since without it the saved mark would prove
  // nothing. The used jump is noted in JumpOnceDone, apart from the mark itself.
  ASSERT_TRUE(Loc().JumpOnceDone[3]) << "the player jumped from 3 to 7";
  editor.CommandSAVE_Click();
  EXPECT_EQ(platform::DbText(Column(id, "LocStruct"))[4], '7');
}

TEST_F(LocatorSave, ADatabaseThatCannotBeWrittenShowsTheBoxAndKeepsTheTable) {
  const int32_t id = AddSong("MID");
  ASSERT_TRUE(Db().Execute("UPDATE Songs SET Locators = -1 WHERE ID = ?", {int64_t{id}}));
  Rows().AddLocator(id, {{"Loc1", int64_t{4000}}});
  ASSERT_TRUE(Load(MidiSong(20), "MID", id));
  Edit& editor = ShowEditor();
  // Locator 1 is taken, so this click sets locator 2. The page then has a change that the table
  // must not show after the failed save.
  editor.PictureEdit_MouseDown(Qt::RightButton, 40, 80);
  // Empties the notice, so that any text found after the save would come from the save.
  W().LabelSave->clear();
  RunWithReadOnlyFolder(app().folders().Database(), [&] {
    editor.CommandSAVE_Click();
    return true;
  });
  EXPECT_TRUE(ShowedDialog("Error!", app().LangText(247)));
  EXPECT_EQ(app().LangText(247).substr(0, 21), "Error saving the file");
  EXPECT_EQ(Status(), "") << "no saved notice";
  EXPECT_EQ(RowsOf(id), 1);
  EXPECT_EQ(platform::DbInt(Column(id, "Loc2")), 0);
  EXPECT_EQ(platform::DbInt(Column(id, "Loc1")), 4000);
}

}  // namespace
