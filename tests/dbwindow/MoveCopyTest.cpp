// The database window's moves, copies and duplicates of songs between lists, through its
// frames and the grid menu's commands: which songs they take, what the copies hold, and that a
// write the database refuses midway leaves every table as it was and is told.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <memory>

#include "SongToolsFixture.h"
#include "app/ProgramFolder.h"
#include "platform/Dialogs.h"
#include "songdb/LocatorStore.h"
#include "songdb/SongDatabase.h"
#include "support/SongRows.h"

namespace {

using platform::DbValue;
using platform::MsgAnswer;

// Checks each command against the tables as well as the grid. Songs are added before the window
// opens, a choice is made by clicks, a command opens a frame or asks a question, and the helpers
// then read lists, locators and new IDs straight from the database. A grid that merely looks right
// does not pass.
class MoveCopy : public SongTools {
 protected:
  // Songs titled "Song 1", "Song 2" ... in the given lists, in ID order.
  std::vector<int64_t> AddSongs(const std::vector<int64_t>& lists) {
    std::vector<int64_t> ids;
    // The number in the title is taken before the new ID is appended, so the first song is "Song
    // 1" and titles run in step with the returned IDs.
    for (int64_t list : lists)
      ids.push_back(Rows().Add({{"Songlist", list}, {"Title", "Song " + std::to_string(ids.size() + 1)}}));
    return ids;
  }
  std::vector<int64_t> Lists(const std::vector<int64_t>& ids) {
    std::vector<int64_t> lists;
    // One query per ID keeps the result in the order of the IDs given, so a test can compare it
    // with a plain list of numbers.
    for (int64_t id : ids) lists.push_back(platform::DbInt(Value("SELECT Songlist FROM Songs WHERE ID = ?", {id})));
    return lists;
  }
  std::vector<std::vector<DbValue>> Query(const std::string& sql, const std::vector<DbValue>& values = {}) {
    auto rows = Rows().Db().Query(sql, values);
    // A failed query marks the test as failed with the database's message, then yields no rows so
    // that the helper can still return.
    EXPECT_TRUE(rows) << Rows().Db().LastError();
    return rows ? rows->Rows() : std::vector<std::vector<DbValue>>{};
  }
  // The song's locator rows in the order stored, without their song ID, one text a row.
  std::vector<std::string> Locators(int64_t id) {
    std::vector<std::string> texts;
    for (const auto& row : Query("SELECT * FROM Locatori WHERE ID_Song = ? ORDER BY rowid", {id})) {
      std::string text;
      // Starts at column 1 because the song's ID must differ between a song and its copy. NULL
      // becomes a bare dash and other values stand in quotes, so NULL, an empty text and a stored
      // dash remain distinct.
      for (size_t column = 1; column < row.size(); ++column)
        text += (platform::DbIsNull(row[column]) ? "-" : "'" + platform::DbText(row[column]) + "'") + " ";
      texts.push_back(text);
    }
    return texts;
  }
  // The copy's ID: the songs that were not there before.
  std::vector<int64_t> NewIds(const std::vector<int64_t>& before) {
    std::vector<int64_t> added;
    // Reading by ID returns the new songs in ascending order, which the tests rely on when they
    // match added[0] to the first song copied.
    for (const auto& row : Query("SELECT ID FROM Songs ORDER BY ID"))
      if (std::find(before.begin(), before.end(), platform::DbInt(row[0])) == before.end())
        added.push_back(platform::DbInt(row[0]));
    return added;
  }
  void ChooseAndConfirm(QComboBox* lists, int list, QPushButton* ok) {
    // Lists are numbered from 1 and the combo box from 0, so list 12 is entry 11.
    lists->setCurrentIndex(list - 1);
    ok->click();
  }
  // Null when no dialog has been shown, so tests assert on it before reading. The pointer leads
  // into the list of shown dialogs; fetch it again after clearing the list or causing another
  // dialog.
  const platform::ScriptedDialogs::Shown* LastMessage() {
    return dialogs().shown().empty() ? nullptr : &dialogs().shown().back();
  }

};

TEST_F(MoveCopy, TheSelectedSongsMoveAloneTheQueueIsRefusedAndWithoutSelectionTheCurrentRowMoves) {
  // Eight songs start in list 1, and the steps below build on one another: each expected list of
  // numbers includes the moves made before it.
  const auto ids = AddSongs({1, 1, 1, 1, 1, 1, 1, 1});
  Open();
  CtrlClick({3, 7});
  // Rows 3 and 7 are ids[2] and ids[6]. The selection's text ends with a comma after the last ID
  // too.
  ASSERT_EQ(Db().Selection.SelectedIds(), std::to_string(ids[2]) + "," + std::to_string(ids[6]) + ",");
  Menu("PopSposta");
  ASSERT_TRUE(Db().FrameLISTA->isVisible());
  EXPECT_EQ(Db().ListCombo2->currentIndex(), 0);
  // The grid is locked while the frame is open, so the choice of songs cannot change before it is
  // confirmed.
  EXPECT_FALSE(Grid()->isEnabled());
  EXPECT_EQ(Db().LabeSposta->text(), QStringLiteral("Move to"));

  dialogs().clearShown();
  // List 10 is refused without a write, and the frame stays open so that another list can be
  // chosen straight away.
  ChooseAndConfirm(Db().ListCombo2, 10, Db().CMDSpostaOK);
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_EQ(LastMessage()->text, "F10 List is reserved.\r\nChoose another list");
  EXPECT_TRUE(Db().FrameLISTA->isVisible());
  EXPECT_EQ(Lists(ids), (std::vector<int64_t>{1, 1, 1, 1, 1, 1, 1, 1}));

  ChooseAndConfirm(Db().ListCombo2, 12, Db().CMDSpostaOK);
  EXPECT_EQ(Lists(ids), (std::vector<int64_t>{1, 1, 12, 1, 1, 1, 12, 1}));
  EXPECT_FALSE(Db().FrameLISTA->isVisible());
  EXPECT_TRUE(Grid()->isEnabled());
  // Both the enabled state and the painting of the grid must be restored; a grid left without
  // updates would look frozen.
  EXPECT_TRUE(Grid()->updatesEnabled());
  EXPECT_TRUE(Db().Selection.Empty());
  EXPECT_EQ(Db().LabelSelezionati->text(), QStringLiteral("Selected Songs : 0"));
  EXPECT_EQ(ShownIds(), ids);
  // Model row 2 is the third song and column 2 its list, so the grid shows the new number without
  // being reopened.
  EXPECT_EQ(Db().GridModel->Text(2, 2), QStringLiteral("12"));

  // Nothing selected: the current row's song alone, by the cell write.
  Click(5);
  // This button opens the same frame as the menu command used above. Row 5 is ids[4], the one
  // entry that becomes 20.
  Db().CmdChangelist->click();
  ChooseAndConfirm(Db().ListCombo2, 20, Db().CMDSpostaOK);
  EXPECT_EQ(Lists(ids), (std::vector<int64_t>{1, 1, 12, 1, 20, 1, 12, 1}));
  EXPECT_EQ(Db().GridModel->Text(4, 2), QStringLiteral("20"));
  EXPECT_FALSE(Db().FrameLISTA->isVisible());
  // Cancel moves nothing.
  Menu("PopSposta");
  // List 30 is picked before cancelling, which shows that a choice in the box writes nothing
  // without the OK button.
  ChooseAndConfirm(Db().ListCombo2, 30, Db().CMDspostaEsc);
  EXPECT_EQ(Lists(ids), (std::vector<int64_t>{1, 1, 12, 1, 20, 1, 12, 1}));
  EXPECT_FALSE(Db().FrameLISTA->isVisible());
  EXPECT_TRUE(Grid()->isEnabled());
}

TEST_F(MoveCopy, EverySongShownUnderAListFilterMovesAndLeavesTheGrid) {
  const auto ids = AddSongs({5, 5, 5, 6, 6});
  Open();
  // In the filter box entry 5 stands for list 5, unlike the box in the move frame, where it would
  // be list 6. The row count below confirms that three songs match.
  Db().cmbFilterList->setCurrentIndex(5);
  ASSERT_EQ(Db().GridModel->rowCount(), 3);
  Db().Cmd_ALLsel->click();
  ASSERT_TRUE(Db().Selection.AllSelected);
  Db().CmdChangelist->click();
  ChooseAndConfirm(Db().ListCombo2, 12, Db().CMDSpostaOK);
  EXPECT_EQ(Lists(ids), (std::vector<int64_t>{12, 12, 12, 6, 6}));
  // The moved songs are now in list 12 and no longer match the filter, so the grid must be read
  // again and come up empty.
  EXPECT_EQ(Db().GridModel->rowCount(), 0);
  // If this flag survived, the next command would act on all shown songs instead of the current
  // row.
  EXPECT_FALSE(Db().Selection.AllSelected);
  EXPECT_EQ(Db().LabelSelezionati->text(), QStringLiteral("Selected Songs : 0"));
  EXPECT_FALSE(Db().FrameLISTA->isVisible());
  EXPECT_FALSE(Db().FrameWait->isVisible());
  EXPECT_TRUE(Grid()->isEnabled());
}

TEST_F(MoveCopy, WithNoSongShownNoFrameOpensAndNothingIsAsked) {
  AddSongs({5});
  Open();
  // The only song is in list 5, so filtering on list 30 empties the grid and leaves no song to act
  // on.
  Db().cmbFilterList->setCurrentIndex(30);
  ASSERT_EQ(Db().GridModel->rowCount(), 0);
  dialogs().clearShown();
  for (const char* command : {"PopSposta", "PopCopiaInLista", "PopDupica"}) Menu(command);
  Db().CmdChangelist->click();
  EXPECT_FALSE(Db().FrameLISTA->isVisible());
  EXPECT_FALSE(Db().FrameCopyList->isVisible());
  // Not even the duplicate question may appear, since there would be nothing to duplicate.
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(Count("Songs"), 1);
}

// The song the database refuses lies after songs already written: none of them may stay
// moved, and the user hears why.
TEST_F(MoveCopy, AMoveRefusedMidwayMovesNoSongAndIsTold) {
  // The choices reach the refused song by the three ways a move can pick its songs, and the third
  // row is part of each of them.
  struct Case {
    const char* how;
    std::function<void()> choose;
  } cases[] = {
      {"all shown", [this] { Db().Cmd_ALLsel->click(); }},
      {"selected", [this] { CtrlClick({1, 3}); }},
      {"current row", [this] { Click(3); }},
  };
  const auto ids = AddSongs({5, 5, 5, 5});
  // The trigger raises an error when the third song's list is changed and lets the others pass.
  // Its text, "refused here", is what the user's message must contain.
  ASSERT_TRUE(Rows().Db().Execute("CREATE TRIGGER refuse BEFORE UPDATE OF Songlist ON Songs WHEN OLD.ID = " +
                                  std::to_string(ids[2]) + " BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
  Open();
  // The cases share one database. Because a refused move leaves all four songs in list 5, the next
  // case starts from the same rows.
  for (const Case& c : cases) {
    c.choose();
    Db().CmdChangelist->click();
    // Cleared after the frame has opened, so that the last message can only come from the
    // confirmed move.
    dialogs().clearShown();
    ChooseAndConfirm(Db().ListCombo2, 12, Db().CMDSpostaOK);
    EXPECT_EQ(Lists(ids), (std::vector<int64_t>{5, 5, 5, 5})) << c.how;
    ASSERT_NE(LastMessage(), nullptr) << c.how;
    EXPECT_EQ(LastMessage()->title, "Error!") << c.how;
    EXPECT_NE(LastMessage()->text.find("refused here"), std::string::npos) << c.how << ": " << LastMessage()->text;
    // A failed move closes the frame and unlocks the grid just as a successful one does, so the
    // window stays usable.
    EXPECT_FALSE(Db().FrameLISTA->isVisible()) << c.how;
    EXPECT_TRUE(Grid()->isEnabled()) << c.how;
  }
}

TEST_F(MoveCopy, DuplicatingWithNothingSelectedCopiesTheCurrentSongWholeWithItsLocatorRow) {
  SongRows& rows = Rows();
  const int64_t before = rows.Add({{"Songlist", int64_t{7}}, {"Title", std::string("Before")}});
  // The row is filled with distinctive values, so that a column the copy leaves out shows up as a
  // difference. The songs before and after it would reveal a copy of the wrong row.
  const int64_t source = rows.Add({{"Songlist", int64_t{7}},
                                   {"Title", std::string("Source")},
                                   {"Interpreter", std::string("Singer")},
                                   {"Author", std::string("Writer")},
                                   {"File", std::string("/songs/source.kar")},
                                   {"Type", std::string("KAR")},
                                   {"Karaoke", std::string("Y")},
                                   {"Tempo", int64_t{120}},
                                   {"ChOff", std::string("1,5")},
                                   {"TempoP", int64_t{110}},
                                   {"Transpose", int64_t{-2}},
                                   {"Volume", int64_t{80}},
                                   {"Media", std::string("/songs/source.jpg")},
                                   {"TextFile", std::string("/songs/source.txt")},
                                   {"Ordine", int64_t{42}},
                                   {"Extra1", std::string("Am")},
                                   {"Extra2", int64_t{3}},
                                   {"Locators", int64_t{1}},
                                   {"Extra3", std::string("x")},
                                   {"DrumEx1", SongRows::Coded(32, 0, {1, 0, 1})},
                                   {"TrackVol", SongRows::Coded(16, 3, {90, 100})},
                                   {"DrumEdit", SongRows::Coded(32, 5, {36, 38})}});
  const int64_t after = rows.Add({{"Songlist", int64_t{8}}, {"Title", std::string("After")}});
  rows.AddLocator(int32_t(source), {{"Loc1", int64_t{1000}}, {"Name1", std::string("Verse")}, {"StartLoc", int64_t{1}},
                                    {"LocStruct", std::string("v")}});
  // This locator belongs to the neighbouring song and must not be copied. The total of 3 checked
  // below is the two stored here plus the source's copy.
  rows.AddLocator(int32_t(after), {{"Loc1", int64_t{5}}});
  Open();
  Click(2);
  // Makes sure that row 2 really is the source, or the comparisons below would be about another
  // song.
  ASSERT_EQ(Db().GridModel->IdAt(Grid()->currentIndex().row()), source);
  dialogs().clearShown();
  // The answer is scripted after the dialogs are cleared, and the question is then the first
  // dialog shown.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Menu("PopDupica");
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().shown().front().title, "Warning!");
  EXPECT_EQ(dialogs().shown().front().text, "Duplicate Files in the Database? ");

  const auto added = NewIds({before, source, after});
  ASSERT_EQ(added.size(), 1u);
  const int64_t copy = added[0];
  EXPECT_GT(copy, after);
  auto sourceRow = Query("SELECT * FROM Songs WHERE ID = ?", {source});
  auto copyRow = Query("SELECT * FROM Songs WHERE ID = ?", {copy});
  ASSERT_EQ(copyRow.size(), 1u);
  // Equal sizes make it valid to use the column number as an index into kSongColumns for the
  // failure text.
  ASSERT_EQ(copyRow[0].size(), SongDatabase::kSongColumns.size());
  // Column 0 is the ID, the one value that has to differ.
  for (size_t column = 1; column < copyRow[0].size(); ++column)
    EXPECT_EQ(copyRow[0][column], sourceRow[0][column]) << SongDatabase::kSongColumns[column];
  EXPECT_EQ(Locators(copy), Locators(source));
  EXPECT_EQ(Locators(copy).size(), 1u);
  EXPECT_EQ(Locators(before).size(), 0u);
  EXPECT_EQ(Count("Locatori"), 3);
  // The grid shows every song again, the copy with them.
  EXPECT_EQ(Db().GridModel->rowCount(), 4);
  EXPECT_TRUE(Grid()->updatesEnabled());
  EXPECT_FALSE(Db().FrameWait->isVisible());
}

// The loaders read a song's first locator row; a copy carries that one, and the source keeps
// the rows it had.
TEST_F(MoveCopy, ACopyTakesTheFirstOfTwoLocatorRowsAndTheSourceKeepsBoth) {
  const auto ids = AddSongs({3});
  Rows().AddLocator(int32_t(ids[0]), {{"Loc1", int64_t{100}}, {"Name1", std::string("first")}});
  Rows().AddLocator(int32_t(ids[0]), {{"Loc1", int64_t{200}}, {"Name1", std::string("second")}});
  // Taken before the duplicate is made, so that the source's two rows can be compared with their
  // former state afterwards.
  const auto sourceRows = Locators(ids[0]);
  Open();
  Click(1);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Menu("PopDupica");
  const auto added = NewIds(ids);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(Locators(ids[0]), sourceRows);
  ASSERT_EQ(Locators(added[0]).size(), 1u);
  // Locators leaves out the song ID, so the texts match although the rows belong to different
  // songs.
  EXPECT_EQ(Locators(added[0])[0], sourceRows[0]);
  const std::string path = JoinPath(app().folders().Database(), SongDatabase::kWorkingFileName);
  // Reads the copy back through the loader itself, from the working database file, to show that
  // the stored row is usable and not merely equal as text. Loc1 and Name1 come back at index 1,
  // here 100 and "first".
  const auto loaded = LocatorStore::ReadLocatorRow(path, added[0], false);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->position[1], 100);
  EXPECT_EQ(loaded->label[1], "first");
}

TEST_F(MoveCopy, ASelectionCopiedIntoAListTheFilterHidesGetsItsOwnLocators) {
  const auto ids = AddSongs({5, 5, 5, 6});
  Rows().AddLocator(int32_t(ids[0]), {{"Loc1", int64_t{10}}});
  // This song lies between the two that will be selected. Its locator must not reach a copy, which
  // would happen if locators were matched by position and not by song.
  Rows().AddLocator(int32_t(ids[1]), {{"Loc1", int64_t{20}}});
  Open();
  Db().cmbFilterList->setCurrentIndex(5);
  // Rows are counted among the three songs the filter shows, so 1 and 3 are ids[0] and ids[2].
  CtrlClick({1, 3});
  ASSERT_EQ(Db().Selection.Ids(), (std::vector<int64_t>{ids[0], ids[2]}));
  Menu("PopCopiaInLista");
  ASSERT_TRUE(Db().FrameCopyList->isVisible());
  EXPECT_FALSE(Grid()->isEnabled());
  EXPECT_EQ(Db().LabelCopyList->text(), QStringLiteral("Copy TO"));
  dialogs().clearShown();
  // The reserved list is refused before anything is copied, and the frame stays open for another
  // choice, as it does for a move.
  ChooseAndConfirm(Db().ListCombo3, 10, Db().Command4);
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_EQ(LastMessage()->text, "F10 List is reserved.\r\nChoose another list");
  EXPECT_TRUE(Db().FrameCopyList->isVisible());
  EXPECT_TRUE(NewIds(ids).empty());

  // Scripted only now, because the refused attempt has no use for it; the copy to list 15 asks
  // before it writes.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  ChooseAndConfirm(Db().ListCombo3, 15, Db().Command4);
  const auto added = NewIds(ids);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(Lists(added), (std::vector<int64_t>{15, 15}));
  // The titles tie each new ID to its source: the lower one is the copy of Song 1, the higher one
  // that of Song 3.
  EXPECT_EQ(Value("SELECT Title FROM Songs WHERE ID = ?", {added[0]}), DbValue(std::string("Song 1")));
  EXPECT_EQ(Value("SELECT Title FROM Songs WHERE ID = ?", {added[1]}), DbValue(std::string("Song 3")));
  EXPECT_EQ(Locators(added[0]), Locators(ids[0]));
  // Song 3 has no locator row, so its copy must have none either, not an empty row.
  EXPECT_TRUE(Locators(added[1]).empty());
  EXPECT_EQ(Lists(ids), (std::vector<int64_t>{5, 5, 5, 6}));
  EXPECT_FALSE(Db().FrameCopyList->isVisible());
  EXPECT_TRUE(Grid()->isEnabled());
  EXPECT_TRUE(Db().Selection.Empty());
  // The filter is still on list 5, so the two copies in list 15 stay out of the grid.
  EXPECT_EQ(ShownIds(), (std::vector<int64_t>{ids[0], ids[1], ids[2]}));
}

TEST_F(MoveCopy, AnsweringNoCopiesNothingAndLeavesTheGridOrderedById) {
  SongRows& rows = Rows();
  std::vector<int64_t> ids;
  // Titles run against the IDs, so ordering by title gives exactly the reverse of ordering by ID
  // and the two cannot be confused.
  for (const char* title : {"c", "b", "a"}) ids.push_back(rows.Add({{"Title", std::string(title)}}));
  Open();
  // The order command goes by the current cell's column, and column 3 holds the title.
  Grid()->setCurrentIndex(Db().GridModel->index(0, 3));
  Menu("PopOrdina");
  ASSERT_EQ(ShownIds(), (std::vector<int64_t>{ids[2], ids[1], ids[0]}));
  dialogs().AnswerMessage(MsgAnswer::No);
  Menu("PopDupica");
  EXPECT_EQ(Count("Songs"), 3);
  // Even after a No the grid goes back to ID order, so the sorting chosen before the command is
  // lost.
  EXPECT_EQ(ShownIds(), ids);
  EXPECT_TRUE(Grid()->updatesEnabled());
}

// A duplicate of every shown song that the database refuses at the second song's locators:
// the first song's copy must not stay.
TEST_F(MoveCopy, ADuplicateRefusedMidwayCopiesNothingAndIsTold) {
  const auto ids = AddSongs({4, 4, 4});
  // The songs get Loc1 values 10, 20 and 30, which lets the trigger pick out the second song by
  // its value.
  for (size_t n = 0; n < ids.size(); ++n) Rows().AddLocator(int32_t(ids[n]), {{"Loc1", int64_t(10 * (n + 1))}});
  // Created after the locators above are stored, since it would refuse the second of them as well.
  // The copy of the first song passes with 10, and the second fails at 20.
  ASSERT_TRUE(Rows().Db().Execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON Locatori WHEN NEW.Loc1 = 20 BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
  Open();
  Db().Cmd_ALLsel->click();
  dialogs().clearShown();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Menu("PopDupica");
  // By the time of the refusal, the first song and its locator have already been written. Both
  // counts must be back at 3, so songs and locators have to be undone together.
  EXPECT_EQ(Count("Songs"), 3);
  EXPECT_EQ(Count("Locatori"), 3);
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_EQ(LastMessage()->title, "Error!");
  EXPECT_NE(LastMessage()->text.find("refused here"), std::string::npos) << LastMessage()->text;
  // The grid has to be filled again after the failure, with the selection dropped and the wait
  // frame gone, so that the user can go on working.
  EXPECT_EQ(Db().GridModel->rowCount(), 3);
  EXPECT_FALSE(Db().Selection.AllSelected);
  EXPECT_FALSE(Db().FrameWait->isVisible());
}

}  // namespace
