// The song-list manager window, its two entry points and the song-list menu captions.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <string>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/SongListManager.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"
#include "support/Failures.h"

namespace {

// Compares field by field so that a failure names the list and the value that differs. All 45
// entries are checked, including entry 0 and those after 40, which FillTable leaves alone.
void ExpectSameLists(const std::array<SongListEntry, 45>& actual, const std::array<SongListEntry, 45>& expected) {
  for (size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(actual[n].name, expected[n].name) << "list " << n;
    EXPECT_EQ(actual[n].stopAtEnd, expected[n].stopAtEnd) << "list " << n;
    EXPECT_EQ(actual[n].melody, expected[n].melody) << "list " << n;
    EXPECT_EQ(actual[n].order, expected[n].order) << "list " << n;
  }
}

class SongListManagerTest : public AppFixture {
 protected:
  // The program folders are put in place first and the options then set to their defaults, so each
  // test starts from known settings and has a database folder to write to.
  SongListManagerTest() {
    InstallProgramFolders();
    app().options().SetDefaultOptions();
  }

  SongListManager& M() { return app().songListManager(); }
  std::array<SongListEntry, 45>& Table() { return app().playlist().SongListTable; }
  // The flag is a number, not a bool: -1 while the manager is open and 0 once it has been left.
  int16_t DialogOpen() { return app().playlist().OptionsDialogOpen; }

  // Opens the manager as the database window's button does.
  void OpenFromDatabaseWindow() { app().dataBaseW().CmdSongList->click(); }

  // Every list named "List n", lists 1 to 40 with stop on odd, melody on even numbers and
  // order code n % 13, in memory and in the database, so that a window's load reads the same.
  void FillTable() {
    // The remainder keeps each code within 0 to 12, the entries of an order box: list 12 gets 12,
    // list 13 gets 0 and list 25 gets 12 again. Stop and melody are opposites in each row, so
    // mixing up the two shows at once.
    for (size_t n = 1; n <= 40; ++n)
      Table()[n] = {"List " + std::to_string(n), n % 2 == 1, n % 2 == 0, uint8_t(n % 13)};
    // A failed assertion here leaves only this helper, not the test that called it. That is one
    // reason why tests comparing stored rows first check that there are 40.
    ASSERT_TRUE(DataBaseW::SaveSongListName(app()));
  }

  std::string DatabasePath() { return app().folders().Database() + "/" + SongDatabase::kWorkingFileName; }
  // Every row of table SongList as the file holds it.
  std::vector<std::vector<platform::DbValue>> StoredRows() {
    auto db = platform::SqlDatabase::Open(DatabasePath(), platform::SqlDatabase::Mode::Existing, nullptr);
    // A file that cannot be opened or queried gives no rows. Two failed reads would compare equal,
    // so callers must make sure that the first read found its rows before they compare.
    if (!db) return {};
    auto rows = db->Query("SELECT * FROM SongList ORDER BY ID");
    return rows ? rows->Rows() : std::vector<std::vector<platform::DbValue>>{};
  }
  // The lists as a fresh read of the file gives them.
  std::array<SongListEntry, 45> ReadBack() {
    // The table is emptied first, so whatever it holds afterwards came from the file. This
    // overwrites the lists in memory, and a caller who still needs them has to copy them
    // beforehand.
    Table() = {};
    DataBaseW::AddSongListName(app());
    return Table();
  }

  // The names are given in the order of the groups: lists 1 to 10, 11 to 20, 21 to 30 and 31 to
  // 40.
  void SetGroupNames(const char* normal, const char* shift, const char* control, const char* both) {
    S().SNormal = normal;
    S().Sshift = shift;
    S().SControl = control;
    S().SShCtrl = both;
  }
};

TEST_F(SongListManagerTest, OpeningShowsEveryListAndTheGroupNames) {
  FillTable();
  Table()[25].order = 200;  // never stored by the manager; shows the options' order
  // Saved a second time because opening the window reads the lists from the database; the order
  // code changed in memory alone could be lost.
  ASSERT_TRUE(DataBaseW::SaveSongListName(app()));
  SetGroupNames("Party", "Shift lists", "Ctrl lists", "Both");
  OpenFromDatabaseWindow();

  ASSERT_TRUE(M().isVisible());
  EXPECT_EQ(M().windowModality(), Qt::NonModal);
  EXPECT_EQ(DialogOpen(), -1);
  for (int i = 0; i < SongListManager::kLists; ++i) {
    // Rows count from 0 and lists from 1, so row 0 shows list 1 and row 39 shows list 40.
    const int n = i + 1;
    SCOPED_TRACE("row " + std::to_string(i));
    // List 10 shows a fixed name although FillTable stored "List 10" for it.
    EXPECT_EQ(M().NameSongList[i]->text().toStdString(), n == 10 ? "Song list TEMP" : "List " + std::to_string(n));
    EXPECT_EQ(M().CheckStop[i]->isChecked(), n % 2 == 1);
    EXPECT_EQ(M().CheckMelody[i]->isChecked(), n % 2 == 0);
    // List 25 would show entry 12 by the rule of FillTable, but its code was set to 200. No box
    // has such an entry, so entry 0 is shown.
    EXPECT_EQ(M().ComboListOrder[i]->currentIndex(), n == 25 ? 0 : n % 13);
  }
  // The group fields are numbered from 1, so the first place of this array only fills the gap.
  const char* groups[] = {nullptr, "Party", "Shift lists", "Ctrl lists", "Both"};
  for (int k = 1; k <= SongListManager::kGroups; ++k) EXPECT_EQ(M().GROUP[k]->text(), groups[k]) << k;

  // Entry n of an order box is order code n, the options' own order at both ends.
  const QComboBox& order = *M().ComboListOrder[7];
  const std::pair<int, const char*> entries[] = {
      {0, "As in Options"}, {1, "ID"}, {5, "TYPE,ID"}, {9, "INTERPRETER,TITLE"}, {11, "ORDINE"}, {12, "As in Options"}};
  EXPECT_EQ(order.count(), 13);
  for (const auto& [index, text] : entries) EXPECT_EQ(order.itemText(index), text) << index;
}

TEST_F(SongListManagerTest, MenuEntryOpensItModallyAndAnOpenWindowKeepsItsEdits) {
  FillTable();
  app().browseW().SongListEditor->trigger();
  ASSERT_TRUE(M().isVisible());
  EXPECT_EQ(M().windowModality(), Qt::ApplicationModal);
  EXPECT_FALSE(app().browseW().SongListEditor->isVisible());
  EXPECT_EQ(DialogOpen(), -1);

  M().NameSongList[2]->setText("Typed");
  // Asking for the manager while it is open must neither load the lists again, which would lose
  // the typed name, nor turn the modal window into a non-modal one.
  OpenFromDatabaseWindow();
  EXPECT_EQ(M().NameSongList[2]->text(), "Typed");
  EXPECT_EQ(M().windowModality(), Qt::ApplicationModal);
}

// One row of the manager as the user fills it in, with the name expected in the table after OK.
// The flags and the order are expected back exactly as set.
struct TypedRow {
  int row;
  const char* typed;
  bool stop, melody;
  int order;
  const char* stored;
};

TEST_F(SongListManagerTest, OkStoresTrimmedNamesFlagsOrdersAndGroupNames) {
  FillTable();
  OpenFromDatabaseWindow();
  // The names cover outer spaces, spaces alone, a name that is fixed, both kinds of quote and an
  // ampersand. Quotes inside a list name must survive the trip through the database.
  const TypedRow rows[] = {
      {0, "  Ballads  ", true, false, 3, "Ballads"},
      {5, "   ", false, true, 0, ""},
      {9, "Queue", true, true, 11, "Song list TEMP"},  // list 10 is the play queue
      {12, " It's \"live\"", false, false, 12, "It's \"live\""},
      {39, "Rock & Roll", true, false, 1, "Rock & Roll"},
  };
  for (const TypedRow& r : rows) {
    M().NameSongList[r.row]->setText(r.typed);
    M().CheckStop[r.row]->setChecked(r.stop);
    M().CheckMelody[r.row]->setChecked(r.melody);
    M().ComboListOrder[r.row]->setCurrentIndex(r.order);
  }
  // Group names follow other rules than list names: a comma becomes a hyphen, a double quote is
  // dropped and outer spaces stay. So A,B"C turns into A-BC, and the second name keeps its space
  // at either end.
  const std::pair<const char*, const char*> groups[] = {
      {"A,B\"C", "A-BC"}, {" Shift, F1\"..\"F10 ", " Shift- F1..F10 "}, {"Ctrl", "Ctrl"}, {"", ""}};
  for (int k = 1; k <= 4; ++k) M().GROUP[k]->setText(groups[k - 1].first);

  M().CmdOk->click();

  EXPECT_FALSE(M().isVisible());
  EXPECT_EQ(DialogOpen(), 0);
  for (const TypedRow& r : rows) {
    // Row r belongs to entry r + 1 of the table, so the typed row 12 is looked up as list 13.
    const SongListEntry& list = Table()[size_t(r.row + 1)];
    SCOPED_TRACE("row " + std::to_string(r.row));
    EXPECT_EQ(list.name, r.stored);
    EXPECT_EQ(list.stopAtEnd, r.stop);
    EXPECT_EQ(list.melody, r.melody);
    EXPECT_EQ(list.order, r.order);
  }
  EXPECT_EQ(Table()[2].name, "List 2");  // untouched rows keep what they showed
  EXPECT_EQ(Table()[2].order, 2);

  // The file holds what OK stored, list 10 the name typed for it.
  const auto inMemory = Table();
  ExpectSameLists(ReadBack(), inMemory);
  auto db = platform::SqlDatabase::Open(DatabasePath(), platform::SqlDatabase::Mode::Existing, nullptr);
  // Going on without an open database would use a null pointer in the next line, so the test stops
  // here.
  ASSERT_TRUE(db);
  // Reading the row directly shows what loading hides. The file keeps "Queue" for list 10, while
  // the table, also after a fresh load, says "Song list TEMP".
  EXPECT_EQ(platform::DbText(db->Scalar("SELECT Nome FROM SongList WHERE ID = 10").value_or(platform::DbValue{})),
            "Queue");

  // The group names are saved with the settings.
  app().options().SetDefaultOptions();
  // The defaults were put back just before, so the names found now can only have come from the
  // settings file.
  app().options().LoadOptions();
  const std::string saved[] = {S().SNormal, S().Sshift, S().SControl, S().SShCtrl};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(saved[k], groups[k].second) << "group " << k + 1;

  // The menus show the new names at once.
  const BrowseW& menus = app().browseW();
  // The key in a caption is the list's place within its group: list 1 is F1, list 13 is the third
  // of the second group and so F3, and list 40 is F10.
  EXPECT_EQ(menus.SongListItem[1]->text(), "Ballads - F1");
  EXPECT_EQ(menus.SongListItem[13]->text(), "It's \"live\" - F3");
  // Qt takes a single ampersand in a menu text as the mark of a shortcut letter, so the one in the
  // name has to be doubled to be seen.
  EXPECT_EQ(menus.SongListItem[40]->text(), "Rock && Roll - F10");
  EXPECT_EQ(menus.SongListMenu[0]->title(), "A-BC");
}

// The user is told; the window stays open with what was typed, so OK can be tried again.
TEST_F(SongListManagerTest, ListsThatCannotBeWrittenKeepTheWindowOpen) {
  FillTable();
  const auto rowsBefore = StoredRows();
  ASSERT_EQ(rowsBefore.size(), 40u);
  OpenFromDatabaseWindow();
  // The checks are gathered into one returned value and made while the folder is still read-only,
  // since the window has to be looked at in the state the failed write left it in.
  EXPECT_TRUE(RunWithReadOnlyFolder(app().folders().Database(), [&] {
    M().NameSongList[0]->setText("Unsaved");
    M().CmdOk->click();
    bool told = false;
    // It is enough that one of the dialogs shown is the error, whatever else may have been shown
    // before it.
    for (const auto& d : dialogs().shown()) told = told || d.title == "Error!";
    return told && M().isVisible() && DialogOpen() == -1 && M().NameSongList[0]->text() == "Unsaved";
  }));
  // Read after the folder can be written again. The 40 rows asserted above make sure that this
  // does not compare two empty results.
  EXPECT_EQ(StoredRows(), rowsBefore);
}

TEST_F(SongListManagerTest, CancelOrClosingStoresNothing) {
  // A way of leaving the window. A plain function pointer is enough, as the lambdas below capture
  // nothing and get the manager passed in.
  struct Way {
    const char* name;
    void (*leave)(SongListManager&);
  };
  const Way ways[] = {
      {"cancel", [](SongListManager& m) { m.CmdAnnulla->click(); }},
      {"window closed", [](SongListManager& m) { m.close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The lists and the group name are set up again for each way, so the second one does not
    // depend on how the first left them.
    FillTable();
    SaveSettings([](Settings& s) { s.SNormal = "Party"; });
    OpenFromDatabaseWindow();
    // A copy, not a reference: comparing the table with itself later would prove nothing.
    const auto before = Table();
    const auto rowsBefore = StoredRows();
    const std::string settingsBefore = ReadFileBytes(app().options().FilePath());
    ASSERT_EQ(rowsBefore.size(), 40u);
    // One control of each kind is changed, each in a different row, so a single value that slips
    // through can be told from the others.
    M().NameSongList[0]->setText("Changed");
    M().CheckStop[1]->setChecked(!M().CheckStop[1]->isChecked());
    M().CheckMelody[2]->setChecked(!M().CheckMelody[2]->isChecked());
    M().ComboListOrder[3]->setCurrentIndex(11);
    M().GROUP[1]->setText("Other");
    way.leave(M());

    EXPECT_FALSE(M().isVisible());
    EXPECT_EQ(DialogOpen(), 0);
    ExpectSameLists(Table(), before);
    EXPECT_EQ(StoredRows(), rowsBefore);
    EXPECT_EQ(S().SNormal, "Party");
    // The whole file is compared byte for byte, so even saving the same settings in another form
    // would count as a change.
    EXPECT_EQ(ReadFileBytes(app().options().FilePath()), settingsBefore);
    // Opening again shows what is stored, not what was typed.
    OpenFromDatabaseWindow();
    EXPECT_EQ(M().NameSongList[0]->text(), "List 1");
    EXPECT_EQ(M().GROUP[1]->text(), "Party");
    M().CmdAnnulla->click();
  }
}

TEST_F(SongListManagerTest, ResetButtonsClearOnlyTheirGroupsRows) {
  enum Kind { Stop, Melody, Order };
  const std::pair<const char*, Kind> resets[] = {{"resetStop", Stop}, {"ResetMelody", Melody}, {"ResetOrder", Order}};
  FillTable();
  OpenFromDatabaseWindow();
  // Every control found by its name, as the rows are.
  auto named = [this](const char* control, int i) {
    // Builds names such as CheckStop_12 for a row or resetStop_2 for a group. The result is null
    // when no control has that name, so the reset button is checked before it is clicked.
    return M().findChild<QWidget*>(QString::fromLatin1(control) + QLatin1Char('_') + QString::number(i));
  };
  for (const auto& [button, kind] : resets) {
    for (int group = 0; group < 4; ++group) {
      SCOPED_TRACE(std::string(button) + " of group " + std::to_string(group));
      for (int i = 0; i < 40; ++i) {
        // Before each click all 40 rows get a value that a reset would change, so a row of another
        // group that was cleared by mistake is noticed.
        static_cast<QCheckBox*>(named("CheckStop", i))->setChecked(true);
        static_cast<QCheckBox*>(named("CheckMelody", i))->setChecked(true);
        static_cast<QComboBox*>(named("ComboListOrder", i))->setCurrentIndex(7);
      }
      auto* reset = qobject_cast<QPushButton*>(named(button, group));
      ASSERT_NE(reset, nullptr);
      reset->click();
      for (int i = 0; i < 40; ++i) {
        // Whole division gives the group of a row: rows 0 to 9 are group 0 and row 23 is in group
        // 2.
        const bool inGroup = i / 10 == group;
        // A control must have lost its value only if its row is in the group and its kind is the
        // one reset. After resetStop_2, row 23 has no stop but still has its melody mark and order
        // 7.
        EXPECT_EQ(static_cast<QCheckBox*>(named("CheckStop", i))->isChecked(), !(inGroup && kind == Stop)) << i;
        EXPECT_EQ(static_cast<QCheckBox*>(named("CheckMelody", i))->isChecked(), !(inGroup && kind == Melody)) << i;
        EXPECT_EQ(static_cast<QComboBox*>(named("ComboListOrder", i))->currentIndex(), inGroup && kind == Order ? 0 : 7)
            << i;
      }
    }
  }
  // Nothing is stored until OK.
  EXPECT_EQ(DialogOpen(), -1);
  // These are still the values of FillTable: list 1 is odd and stops, list 2 is even and has the
  // melody mark, and list 3 has order 3. The clicks changed the controls alone.
  EXPECT_TRUE(Table()[1].stopAtEnd);
  EXPECT_TRUE(Table()[2].melody);
  EXPECT_EQ(Table()[3].order, 3);
}

TEST_F(SongListManagerTest, MenuCaptionsFollowTheListNamesAndKeys) {
  FillTable();
  SetGroupNames("Plain", "Shifted", "Controlled", "Both keys");
  BrowseW& menus = app().browseW();
  // The captions are built by this call, so it has to come after the lists and group names are
  // set.
  menus.CompletaSongListName();

  // The cases sit at the edges of the groups, where counting goes wrong first: list 20 is the
  // tenth of its group and gets F10, and list 21 starts again at F1.
  const std::pair<int, const char*> captions[] = {
      {1, "List 1 - F1"},   {9, "List 9 - F9"},   {11, "List 11 - F1"}, {20, "List 20 - F10"},
      {21, "List 21 - F1"}, {30, "List 30 - F10"}, {35, "List 35 - F5"}, {40, "List 40 - F10"},
  };
  for (const auto& [list, caption] : captions) EXPECT_EQ(menus.SongListItem[list]->text(), caption) << list;
  // Code that walks the entries has to expect this gap at number 10.
  EXPECT_EQ(menus.SongListItem[10], nullptr);  // F10 alone is the play queue
  // Each group's entries sit in its own menu, F1 to F10 in order.
  EXPECT_EQ(menus.SongListMenu[0]->actions().front(), menus.SongListItem[1]);
  // The first menu ends with list 9 and so has one entry fewer than the last menu, which runs from
  // list 31 to list 40.
  EXPECT_EQ(menus.SongListMenu[0]->actions().back(), menus.SongListItem[9]);
  EXPECT_EQ(menus.SongListMenu[3]->actions().front(), menus.SongListItem[31]);
  EXPECT_EQ(menus.SongListMenu[3]->actions().back(), menus.SongListItem[40]);
  const char* titles[] = {"Plain", "Shifted", "Controlled", "Both keys"};
  for (int g = 0; g < 4; ++g) EXPECT_EQ(menus.SongListMenu[g]->title(), titles[g]) << g;
}

}  // namespace
