// The selection's bulk edits in the database window: the file name as title, one text into a
// column, the title clean-up modes and the field split, each checked in the grid and in the
// table, with what they leave of the selection and that a refusal changes no row.
#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SongToolsFixture.h"
#include "support/Failures.h"

namespace {

using platform::MsgAnswer;

// Runs the database window's bulk commands on songs the tests add themselves, then compares the
// table with the grid. Song adds a row, Menu or Run starts a command on the current row, the
// selected ids or all shown rows, and Stored and Shown read the outcome from the two sides.
// Answers to message boxes and text prompts are queued before the command that asks for them. Rows
// changed by SQL behind the window need the grid model's Forget before the next command.
class BulkEdits : public SongTools {
 protected:
  // Interpreter and Author get fixed texts that later checks count on as the untouched values. An
  // id is given only where its digits matter.
  int64_t Song(const std::string& title, const std::string& file = "/m/x.mid", std::optional<int64_t> id = {}) {
    SongRows::Columns columns = {
        {"Title", title}, {"File", file}, {"Interpreter", std::string("Singer")}, {"Author", std::string("Someone")}};
    if (id) columns.push_back({"ID", *id});
    return Rows().Add(columns);
  }
  // The column name is joined into the SQL because a name cannot be a bound parameter; the id is
  // bound.
  std::string Stored(int64_t id, const char* column) {
    return platform::DbText(Value(std::string("SELECT ") + column + " FROM Songs WHERE ID = ?", {id}));
  }
  // Finds the row by id, since its position depends on the filter and order. The fallback text
  // keeps a row missing from the grid apart from one with an empty cell.
  std::string Shown(int64_t id, int column) {
    for (int row = 0; row < Db().GridModel->rowCount(); ++row)
      if (Db().GridModel->IdAt(row) == id) return Db().GridModel->Text(row, column).toStdString();
    return "(not shown)";
  }
  // The index picks the command's mode, as in the mode fields of the case tables below.
  void Run(const char* command, int index) { app().browseW().RunCommand(QString::fromLatin1(command), index); }
};

TEST(TitleOfFile, IsTheFileNameLessItsExtension) {
  struct Case {
    const char* file;
    const char* title;
  };
  // The last two files give an empty title: ".mid" is nothing but extension, and "ab" is too short
  // to leave anything even though it has no dot.
  const Case cases[] = {
      {"C:\\Songs\\My Song.mid", "My Song"}, {"Song.kar", "Song"}, {"", ""},
      {"/m/\u00c8 bella.mp3", "\u00c8 bella"}, {"/m/.mid", ""},    {"/m/ab", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataBaseW::TitleOfFile(c.file), c.title) << c.file;
}

TEST_F(BulkEdits, FileNameAsTitleFromTheButtonAndTheMenuOnTheCurrentRow) {
  const int64_t id = Song("old", "C:\\Songs\\My Song.mid");
  Open();
  Click(1);
  // No comes first, while the title is still "old", so that a command which ignored the answer
  // would show.
  dialogs().AnswerMessage(MsgAnswer::No);
  Db().CmdUseName->click();
  EXPECT_EQ(Stored(id, "Title"), "old");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CmdUseName->click();
  EXPECT_EQ(Stored(id, "Title"), "My Song");
  EXPECT_EQ(dialogs().shown().back().text, "Use the file name as title?");
  // The new file name goes in by SQL, past the window, so the grid has to forget its rows before
  // the menu command uses them.
  Rows().Db().Execute("UPDATE Songs SET File = 'Song.kar'");
  Db().GridModel->Forget();
  Menu("PopUsaNomeFile");
  EXPECT_EQ(Stored(id, "Title"), "Song");
  EXPECT_EQ(Shown(id, 3), "Song");
  EXPECT_TRUE(dialogs().unexpected().empty());
}

// "12,15," takes 12 and 15, never 1, 2 or 5, and the selection stays as it was.
TEST_F(BulkEdits, FileNameAsTitleOnASelectionTakesWholeIdsAndKeepsIt) {
  // The ids below are set by hand, so any song already holding one of them has to go first.
  Rows().Db().Execute("DELETE FROM Songs");
  for (int64_t id : {1, 2, 5, 12, 15}) Song("old", "/m/n" + std::to_string(id) + ".mid", id);
  Open();
  // As text, 1, 2 and 5 all occur inside this list, so a search for bare digits would rename those
  // songs too.
  Db().assoMultiselection("12,15,");
  Menu("PopUsaNomeFile");
  for (int64_t id : {1, 2, 5}) EXPECT_EQ(Stored(id, "Title"), "old") << id;
  EXPECT_EQ(Stored(12, "Title"), "n12");
  EXPECT_EQ(Stored(15, "Title"), "n15");
  EXPECT_EQ(Db().Selection.SelectedIds(), "12,15,");

  // All selected on an empty grid: nothing, but both flags go and the grid is read again.
  FilterList(7);
  Db().Selection.AllSelected = true;
  Db().Selection.CtrlDown = true;
  Menu("PopUsaNomeFile");
  EXPECT_FALSE(Db().Selection.AllSelected);
  EXPECT_FALSE(Db().Selection.CtrlDown);
  EXPECT_EQ(Db().GridModel->rowCount(), 0);
}

TEST_F(BulkEdits, MultiEditStoresTheTypedTextCutTo128OverTheSelection) {
  const int64_t a = Song("A");
  const int64_t b = Song("B");
  const int64_t c = Song("C");
  Open();
  struct Case {
    const char* item;
    const char* column;
    std::optional<std::string> typed;
    std::string stored;
  };
  // The order counts: the last case cancels the prompt and expects the 128 letters the first one
  // stored. An empty text is not a cancel, it clears the column. The quotes in Rock'n'Roll must
  // reach the table unchanged.
  const Case cases[] = {
      {"PopMultiTit", "Title", std::string(200, 'x'), std::string(128, 'x')},
      {"PopMultiInt", "Interpreter", std::string("Rock'n'Roll"), "Rock'n'Roll"},
      {"PopMultiAut", "Author", std::string(), ""},
      {"PopMultiTit", "Title", std::nullopt, std::string(128, 'x')},
  };
  for (const Case& k : cases) {
    // Song b lies between the two chosen ones and must keep its own values.
    Db().assoMultiselection(std::to_string(a) + "," + std::to_string(c) + ",");
    dialogs().AnswerInputText(k.typed);
    Menu(k.item);
    EXPECT_EQ(Stored(a, k.column), k.stored) << k.item;
    EXPECT_EQ(Stored(c, k.column), k.stored) << k.item;
    EXPECT_NE(Stored(b, k.column), k.stored) << k.item;
    if (k.typed) {
      EXPECT_TRUE(Db().Selection.Empty()) << k.item;
    }
    // A cancelled prompt is not checked for what it leaves selected, so each case ends with a
    // reset.
    Db().Cmd_resetSel->click();
  }
  // No target: nothing stored, the flags cleared and the mute frame hidden.
  Db().Selection.CtrlDown = true;
  // Shown first, so that finding it hidden afterwards proves the command did it.
  Db().FrameMute->show();
  dialogs().AnswerInputText(std::string("none"));
  Menu("PopMultiAut");
  for (int64_t id : {a, b, c}) EXPECT_NE(Stored(id, "Author"), "none");
  EXPECT_FALSE(Db().Selection.CtrlDown);
  EXPECT_FALSE(Db().FrameMute->isVisible());
  EXPECT_TRUE(dialogs().unexpected().empty());
}

// One run of a clean-up mode: the text put into the column beforehand and the text expected there
// afterwards.
struct CleanCase {
  int mode;
  std::string before;
  std::string after;
  const char* column;
};

TEST_F(BulkEdits, TheCleanUpModesChangeTheirColumnInGridAndTable) {
  // 200 characters go in and 129 come out in mode 1: the capital first letter and 128 more, one
  // beyond the limit of the typed text.
  const std::string long200 = "a" + std::string(199, 'B');
  // Mode 6 trims spaces but leaves a tab. Mode 9 strips signs from the two ends only, so "(Live)
  // Song." keeps its inner bracket, and a title made of nothing else becomes empty.
  const CleanCase cases[] = {
      {0, "my song", "MY SONG", "Title"},
      {1, "hELLO wORLD", "Hello world", "Title"},
      {1, long200, "A" + std::string(128, 'b'), "Title"},
      {2, "My_Song_Title", "My Song Title", "Title"},
      {3, "My Song", "My_Song", "Title"},
      {4, "A-B", "A_B", "Title"},
      {5, "A-B", "A B", "Title"},
      {6, "  Title  ", "Title", "Title"},
      {6, "\tTitle ", "\tTitle", "Title"},
      {7, "  Starlight  ", "Starlight", "Interpreter"},
      {8, "  Starlight  ", "Starlight", "Author"},
      {9, "--Hello!!", "Hello", "Title"},
      {9, "(Live) Song.", "Live) Song", "Title"},
      {9, "***", "", "Title"},
  };
  const int64_t id = Song("x");
  // Never selected. Its small letters, spaces, hyphen and underscore would show the change if a
  // mode such as 0 or 2 to 6 reached it.
  const int64_t other = Song("  keep-me_ ");
  Open();
  // A std::string, so that the comparison below is of the text and not of two pointers.
  const std::string column3 = "Title";
  for (const CleanCase& c : cases) {
    Rows().Db().Execute(std::string("UPDATE Songs SET ") + c.column + " = ? WHERE ID = ?", {c.before, id});
    Db().GridModel->Forget();
    Db().assoMultiselection(std::to_string(id) + ",");
    dialogs().AnswerMessage(MsgAnswer::Yes);
    Run("PopFlagTitle", c.mode);
    EXPECT_EQ(Stored(id, c.column), c.after) << c.mode << " " << c.before;
    // Title, Interpreter and Author are grid columns 3, 4 and 5.
    const int gridColumn = c.column == column3 ? 3 : (std::string(c.column) == "Interpreter" ? 4 : 5);
    EXPECT_EQ(Shown(id, gridColumn), c.after) << c.mode << " " << c.before;
    EXPECT_TRUE(Db().Selection.Empty());
  }
  EXPECT_EQ(Stored(other, "Title"), "  keep-me_ ");
  EXPECT_EQ(dialogs().shown().back().text, "Convert the title of selected songs?");
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(BulkEdits, TheSplitCutsAtHyphensIntoArtistAndTitle) {
  struct Case {
    int mode;
    std::string title;
    std::string newTitle;
    std::string newArtist;
  };
  // The spaces around a hyphen stay with their pieces. "A - B - C" gives "A ", " B " and " C":
  // mode 0 takes the first as artist and the second as title, mode 1 the other way round, and the
  // third is dropped. Without a hyphen both columns stay.
  const Case cases[] = {
      {0, "Starlight - Night Song", " Night Song", "Starlight "},
      {0, "A - B - C", " B ", "A "},
      {0, "Yesterday", "Yesterday", "Singer"},
      {1, "Night Song - Starlight", "Night Song ", " Starlight"},
      {1, "A - B - C", "A ", " B "},
      {1, "Yesterday", "Yesterday", "Singer"},
  };
  const int64_t id = Song("x");
  Open();
  for (const Case& c : cases) {
    // The artist is set back each time; otherwise "Yesterday" would be checked against the artist
    // the case before it stored.
    Rows().Db().Execute("UPDATE Songs SET Title = ?, Interpreter = 'Singer' WHERE ID = ?", {c.title, id});
    Db().GridModel->Forget();
    Click(1);
    dialogs().AnswerMessage(MsgAnswer::Yes);
    Run("Splitmode", c.mode);
    EXPECT_EQ(Stored(id, "Title"), c.newTitle) << c.mode << " " << c.title;
    EXPECT_EQ(Stored(id, "Interpreter"), c.newArtist) << c.mode << " " << c.title;
    EXPECT_EQ(Shown(id, 4), c.newArtist) << c.mode << " " << c.title;
    EXPECT_TRUE(Db().Selection.Empty());
  }
  EXPECT_EQ(dialogs().shown().back().text, "Do you wish split Database fields ?");
}

TEST_F(BulkEdits, AnsweringNoStoresNothingEmptiesTheListAndKeepsAllSelected) {
  const int64_t a = Song("my song");
  Open();
  for (const char* command : {"PopFlagTitle", "Splitmode"}) {
    // Both kinds of selection are set at once, because a No treats them differently: the list of
    // ids is emptied and the all-selected flag stays.
    Db().Cmd_ALLsel->click();
    Db().assoMultiselection(std::to_string(a) + ",");
    dialogs().AnswerMessage(MsgAnswer::No);
    Run(command, 0);
    EXPECT_EQ(Stored(a, "Title"), "my song") << command;
    EXPECT_TRUE(Db().Selection.Empty()) << command;
    EXPECT_TRUE(Db().Selection.AllSelected) << command;
  }
  // All selected and Yes: every shown row, both flags cleared.
  const int64_t b = Song("other song");
  // The second song was added after the window opened, so the list is filtered again to show it;
  // all selected means the shown rows.
  FilterList(0);
  Db().Cmd_ALLsel->click();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Run("PopFlagTitle", 0);
  EXPECT_EQ(Stored(a, "Title"), "MY SONG");
  EXPECT_EQ(Stored(b, "Title"), "OTHER SONG");
  EXPECT_FALSE(Db().Selection.AllSelected);
}

// One refused row, or a read-only file: the user is told and no row changes.
TEST_F(BulkEdits, ARefusalIsToldAndNoRowChanges) {
  // The file names differ from the titles in their capital letter, so a rename that got through
  // would be seen.
  const int64_t a = Song("first", "/m/First.mid");
  const int64_t b = Song("second", "/m/Second.mid");
  Open();
  // Each walk queues the answer its command asks for, so the command gets as far as writing.
  const auto walks = std::vector<std::function<void()>>{
      [&] { Menu("PopUsaNomeFile"); },
      [&] {
        dialogs().AnswerMessage(MsgAnswer::Yes);
        Run("PopFlagTitle", 0);
      },
      [&] {
        dialogs().AnswerInputText(std::string("typed"));
        Menu("PopMultiTit");
      },
  };
  for (size_t n = 0; n < walks.size(); ++n) {
    // Forgets the messages of the walk before, so that the one checked below belongs to this walk.
    dialogs().clearShown();
    Db().Cmd_ALLsel->click();
    EXPECT_TRUE(RunWithReadOnlyFolder(home() + "/Database", [&] {
      walks[n]();
      return true;
    }));
    EXPECT_EQ(Stored(a, "Title"), "first") << n;
    EXPECT_EQ(Stored(b, "Title"), "second") << n;
    ASSERT_NE(LastMessage(), nullptr) << n;
    EXPECT_EQ(LastMessage()->icon, platform::MsgIcon::Critical) << n;
  }
  // The trigger refuses only the title "Second". The first song's update is allowed by itself, so
  // its unchanged title shows that one refused row holds back the whole edit.
  ASSERT_TRUE(Rows().Db().Execute(
      "CREATE TRIGGER refuse BEFORE UPDATE OF Title ON Songs WHEN NEW.Title = 'Second' BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  Db().Cmd_ALLsel->click();
  Menu("PopUsaNomeFile");
  EXPECT_EQ(Stored(a, "Title"), "first");
  // The database's own reason has to be part of what the user reads.
  EXPECT_NE(LastMessage()->text.find("kept"), std::string::npos);
  EXPECT_TRUE(dialogs().unexpected().empty());
}

}  // namespace
