// Moving a song by hand from the song-cell menu through the program's own start-up: the queue
// move and its refusals, the ORDINE a database release stores, the move between lists, and the
// items' captions and states as the menu opens.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <optional>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"

namespace {

// Values for a list's sort order. Songs can be placed by hand only in a list sorted by 11, or by
// order 0 when the ListOrder setting says ORDINE.
constexpr uint8_t kByOrdine = 11;
constexpr uint8_t kByTitle = 2;

// Start fills the database and starts the program on it, Show or ShowQueue puts a list in the
// grid, and PickAt and ReleaseAt run the two menu commands on a chosen cell. The results are read
// back from three places, the queue, the grid and the stored row, so a move that reaches only one
// of them is noticed.
class PickRelease : public AppFixture {
 protected:
  void Start(const std::vector<SongRowFields>& songs = {},
             const std::function<void(Settings&)>& change = [](Settings&) {}) {
    // The folders must be prepared before the first Db call, because Db opens only an existing
    // file. A failed ASSERT in this helper ends Start alone, not the test that called it.
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    // A start after another on the same folder begins with only these songs.
    ASSERT_TRUE(Db()->Execute("DELETE FROM Songs"));
    if (!songs.empty()) ASSERT_TRUE(InsertSongs(*Db(), songs));
    ASSERT_TRUE(StartWithSettings(change));
  }
  std::string DbPath() { return JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName); }
  std::unique_ptr<platform::SqlDatabase> Db() {
    // Each call opens a connection of its own, so a check reads what the program really stored and
    // not what it holds in memory.
    return platform::SqlDatabase::Open(DbPath(), platform::SqlDatabase::Mode::Existing, nullptr);
  }
  // List `n`, sorted by `order`, read afresh into the grid.
  void Show(uint8_t n, uint8_t order = kByOrdine) {
    app().playlist().SongListTable[n].order = order;
    // The shown list is set to 0 first, so that opening the list already in the grid is still a
    // change of list.
    app().playlist().SongListNumber = 0;
    app().mainw().OpenSongList(n);
  }
  void ShowQueue(const std::vector<std::string>& titles) {
    // List 10 is the queue. Its entries take the bare file name as title: /m/A.mid is listed as A.
    app().playlist().SongListNumber = 10;
    for (const std::string& t : titles) app().utility().AddToF10List("/m/" + t + ".mid");
  }
  void Select(int row, int column) { Grid().setCurrentIndex(SongModelOf(app()).index(row, column)); }
  void PickAt(int row, int column) {
    // The command works on the grid's current cell, so the selection has to come first.
    Select(row, column);
    Menus().RunCommand(QStringLiteral("PopPick"), -1);
  }
  void ReleaseAt(int row, int column) {
    Select(row, column);
    Menus().RunCommand(QStringLiteral("PopRelease"), -1);
  }
  BrowseW& Menus() { return app().browseW(); }
  SongGridView& Grid() { return *app().mainw().MSfilesGrid; }
  std::vector<std::string> QueueTitles() {
    const F10ListArray& queue = app().playlist().F10List;
    std::vector<std::string> titles;
    for (int i = 0; i < queue.Count; ++i) titles.push_back(queue.Entries[size_t(i)].title);
    return titles;
  }
  // The grid's songs column by column, up to the first empty cell.
  std::vector<std::string> GridTitles() {
    std::vector<std::string> titles;
    const SongGridArray& grid = app().playlist().SongGrid;
    for (size_t i = 0; i < grid.Songs.size() && !grid.Songs[i].title.empty(); ++i) titles.push_back(grid.Songs[i].title);
    return titles;
  }
  std::string CurrentTitle() {
    const QModelIndex at = Grid().currentIndex();
    return app().playlist().SongGrid.At(at.row(), at.column()).title;
  }
  // The stored Songlist and Ordine of a song.
  std::pair<int64_t, double> Stored(int64_t id) {
    auto rows = Db()->Query("SELECT Songlist, Ordine FROM Songs WHERE ID = ?", {id});
    // A failed query or an ID that is not there exactly once gives -1 for both values, which no
    // test expects, so it fails the comparison instead of passing unseen.
    if (!rows || rows->RecordCount() != 1) return {-1, -1};
    return {platform::DbInt(rows->Field(0)), platform::DbReal(rows->Field(1))};
  }
};

// X, Y, Z in list 3 with ORDINE 1, 2, 3.
std::vector<SongRowFields> Xyz(int64_t list = 3) {
  return {{1, list, "X", "", "", "/s/x.kar", "KAR", "Y", 1},
          {2, list, "Y", "", "", "/s/y.kar", "KAR", "Y", 2},
          {3, list, "Z", "", "", "/s/z.kar", "KAR", "Y", 3}};
}

TEST_F(PickRelease, QueueReleaseMovesThePickedEntryToTheReleaseCell) {
  const struct {
    const char* name;
    // With posSlist 0 the grid is one column; with 1 it has columns of rowsSlist rows filled one
    // after another, so with two rows the cell in row 1, column 1 is entry 1 * 2 + 1 = 3.
    uint8_t posSlist;
    int rowsSlist;
    int pickRow, pickColumn, releaseRow, releaseColumn;
    std::vector<std::string> queue;
  } cases[] = {
      {"one column, forward", 0, 20, 1, 0, 3, 0, {"A", "C", "D", "B"}},
      {"one column, backward", 0, 20, 3, 0, 1, 0, {"A", "D", "B", "C"}},
      {"onto itself", 0, 20, 2, 0, 2, 0, {"A", "B", "C", "D"}},
      {"columns of two, forward across", 1, 2, 1, 0, 1, 1, {"A", "C", "D", "B"}},
      {"columns of two, backward across", 1, 2, 1, 1, 1, 0, {"A", "D", "B", "C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start({}, [&](Settings& s) {
      s.PosSlist = c.posSlist;
      s.RowsSlist = c.rowsSlist;
    });
    ShowQueue({"A", "B", "C", "D"});
    PickAt(c.pickRow, c.pickColumn);
    // The entry is taken out and put in at the place of the release cell. B picked at 1 and
    // released at 3 leaves A, C, D and then goes in at 3, so it ends after D; D released at 1
    // pushes B and C down.
    ReleaseAt(c.releaseRow, c.releaseColumn);
    EXPECT_EQ(QueueTitles(), c.queue);
    EXPECT_EQ(GridTitles(), c.queue);
    // A release that worked uses up the pick, so a second release cannot repeat the move.
    EXPECT_FALSE(Menus().Picked.Any());
    EXPECT_TRUE(dialogs().shown().empty());
  }
}

TEST_F(PickRelease, QueueReleaseIsRefusedPastTheEndAndAfterTheEntryChanged) {
  const struct {
    const char* name;
    int pick;
    std::optional<int> deleteRow;  // a queue entry deleted after the pick
    int release;
    // A poor release cell keeps the pick, so another cell can be tried. A pick that no longer
    // matches its place in the queue is dropped: after A is deleted, place 1 holds C and no longer
    // the picked B.
    bool pickKept;
  } cases[] = {
      {"empty cell after the last entry", 1, std::nullopt, 4, true},
      {"picked entry deleted", 3, 3, 0, false},
      {"an earlier entry deleted moves another one to the picked place", 1, 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ShowQueue({"A", "B", "C", "D"});
    PickAt(c.pick, 0);
    if (c.deleteRow) {
      Select(*c.deleteRow, 0);
      app().utility().DeleteFromF10List();
    }
    // Taken after the deletion, so the comparison covers only what the refused release does.
    const std::vector<std::string> before = QueueTitles();
    ReleaseAt(c.release, 0);
    EXPECT_TRUE(ShowedDialog("Lyravox", "Cannot release here"));
    EXPECT_EQ(QueueTitles(), before);
    EXPECT_EQ(Menus().Picked.Any(), c.pickKept);
  }
}

TEST_F(PickRelease, DatabaseReleaseStoresAnOrdineBetweenTheNewNeighbours) {
  const struct {
    const char* name;
    uint8_t posSlist;
    int rowsSlist;
    int pickRow, pickColumn, releaseRow, releaseColumn;
    // A release puts the song before the one in the release cell, with the mean of that song's
    // value and the one before it: on Y's cell (1 + 2) / 2 = 1.5. Before the first song it gets 0,
    // and after the last 3 + 1 = 4. This differs from the queue, where a forward move lands after
    // the entry in the cell.
    double ordine;
    // The list as shown again and the cell made current; the moved song is looked for only down
    // to the release row, so one that moved below it leaves the release cell current.
    std::vector<std::string> shown;
    // With columns of two, X ends in row 1, below release row 0, so Z in the release cell becomes
    // current. In the one-column case X is in row 1, above release row 2, and is found.
    const char* current;
  } cases[] = {
      {"first cell puts it first", 1, 5, 2, 0, 0, 0, 0, {"Z", "X", "Y"}, "Z"},
      {"empty cell after the last song puts it last", 1, 5, 0, 0, 3, 0, 4, {"Y", "Z", "X"}, "X"},
      {"between two songs", 1, 5, 2, 0, 1, 0, 1.5, {"X", "Z", "Y"}, "Z"},
      {"on its own cell", 1, 5, 1, 0, 1, 0, 1.5, {"X", "Y", "Z"}, "Y"},
      {"the cell before the first of a column is the last of the one before", 1, 2, 0, 0, 0, 1, 2.5, {"Y", "X", "Z"}, "Z"},
      {"one-column layout", 0, 5, 0, 0, 2, 0, 2.5, {"Y", "X", "Z"}, "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The three songs are stored again for every case, because the case before has changed an
    // ORDINE.
    Start(Xyz(), [&](Settings& s) {
      s.PosSlist = c.posSlist;
      s.RowsSlist = c.rowsSlist;
    });
    Show(3);
    PickAt(c.pickRow, c.pickColumn);
    // Title and ID are read before the release, which empties the pick when it works.
    const std::string picked = Menus().Picked.title;
    const int64_t id = Menus().Picked.ID;
    ReleaseAt(c.releaseRow, c.releaseColumn);
    EXPECT_EQ(Stored(id), std::make_pair(int64_t(3), c.ordine)) << picked;
    EXPECT_EQ(GridTitles(), c.shown);
    EXPECT_EQ(CurrentTitle(), c.current);
    EXPECT_FALSE(Menus().Picked.Any());
    EXPECT_TRUE(dialogs().shown().empty());
  }
}

TEST_F(PickRelease, ValuesAreHalvedInSinglePrecision) {
  Start(Xyz());
  Show(3);
  PickAt(2, 0);
  ReleaseAt(1, 0);  // between 1 and 2
  PickAt(1, 0);
  ReleaseAt(1, 0);  // between 1 and 1.5
  // Z is now between X at 1 and its own old value 1.5, so it gets 2.5 / 2 = 1.25.
  EXPECT_EQ(Stored(3).second, double(1.25f));
  // Far out, single precision has no room between the neighbours: the song takes Y's value
  // where a double would have stored 16777216.5.
  ASSERT_TRUE(Db()->Execute("UPDATE Songs SET Ordine = ? WHERE ID = ?", {double(16777216.0), int64_t(2)}));
  // From 16777216, which is 2 to the power 24, single precision moves in steps of 2. 16777217
  // therefore becomes 16777216 as well, and the mean of the two is again 16777216.
  ASSERT_TRUE(Db()->Execute("UPDATE Songs SET Ordine = ? WHERE ID = ?", {double(16777217.0), int64_t(3)}));
  // The values were changed behind the program's back, so the list must be read again before the
  // next pick.
  Show(3);
  PickAt(0, 0);   // X
  ReleaseAt(2, 0);  // Z's cell, after Y
  EXPECT_EQ(Stored(1).second, 16777216.0);
}

TEST_F(PickRelease, SongPickedInOneListIsReleasedIntoTheShownList) {
  std::vector<SongRowFields> songs = {{1, 3, "X", "", "", "/s/x.kar", "KAR", "Y", 1}};
  songs.push_back({10, 7, "P", "", "", "/s/p.kar", "KAR", "Y", 5});
  songs.push_back({11, 7, "Q", "", "", "/s/q.kar", "KAR", "Y", 6});
  Start(songs);
  Show(3);
  PickAt(0, 0);
  Show(7);
  // The pick has to outlive the change of list. Released on Q's cell, X goes between P at 5 and Q
  // at 6, gets 5.5, and its stored list changes from 3 to 7.
  ReleaseAt(1, 0);
  EXPECT_EQ(Stored(1), std::make_pair(int64_t(7), 5.5));
  EXPECT_FALSE(Menus().Picked.Any());
}

TEST_F(PickRelease, ReleaseThatCannotPlaceTheSongKeepsThePickAndTheDatabase) {
  Start({{1, 3, "X", "", "", "/s/x.kar", "KAR", "Y", 1}, {2, 5, "W", "", "", "/s/w.kar", "KAR", "Y", 9}});
  Show(5);
  PickAt(0, 0);
  Show(3);
  ReleaseAt(2, 0);  // neither this cell nor the one before holds a song
  EXPECT_TRUE(ShowedDialog("Lyravox", "Cannot Place Item here"));
  EXPECT_TRUE(Menus().Picked.Any());
  EXPECT_EQ(Stored(2), std::make_pair(int64_t(5), 9.0));

  // A database that cannot be opened: its reason, and nothing changes.
  dialogs().clearShown();
  std::filesystem::rename(DbPath(), DbPath() + ".away");
  // Row 0 is a cell where the same pick could be placed, so the only reason for a refusal is the
  // missing database file.
  ReleaseAt(0, 0);
  EXPECT_TRUE(ShowedDialog("Lyravox", "The file does not exist."));
  EXPECT_TRUE(Menus().Picked.Any());
  // The file goes back under its name before Stored, which opens it to check the row.
  std::filesystem::rename(DbPath() + ".away", DbPath());
  EXPECT_EQ(Stored(2), std::make_pair(int64_t(5), 9.0));
}

TEST_F(PickRelease, OpeningTheMenuCaptionsAndEnablesPickAndRelease) {
  const struct {
    const char* name;
    uint8_t shown;
    // Order 0 means the list follows the ListOrder setting, which must match "ORDINE" in exactly
    // these letters.
    uint8_t order;
    const char* listOrder;
    bool pushSlists;
    int pickedList;  // 0: nothing picked
    // A song can be picked in the queue or in a database list sorted by ORDINE. A release also
    // needs a pick of the same kind: queue to queue, or database list to database list. Deleting
    // from the queue is offered only while the queue is shown.
    bool pick, release, deleteFromQueue;
  } cases[] = {
      {"sorted by ORDINE, nothing picked", 3, kByOrdine, "", false, 0, true, false, false},
      {"sorted by ORDINE, picked in a list", 3, kByOrdine, "", false, 5, true, true, false},
      {"options' order ORDINE", 3, 0, "ORDINE", false, 5, true, true, false},
      {"options' order in other letter case", 3, 0, "Ordine", false, 5, false, false, false},
      {"sorted by title", 3, kByTitle, "", false, 5, false, false, false},
      {"whole database", 43, kByOrdine, "", false, 5, false, false, false},
      {"folder view", 41, kByOrdine, "", false, 5, false, false, false},
      {"demo songs", 44, kByOrdine, "", false, 5, false, false, false},
      {"lists held in memory", 3, kByOrdine, "", true, 5, false, false, false},
      {"queue to queue", 10, 0, "", false, 10, true, true, true},
      {"from a list to the queue", 10, 0, "", false, 5, true, false, true},
      {"from the queue to a list", 3, kByOrdine, "", false, 10, true, false, false},
  };
  Start(Xyz());
  Show(3);
  Select(1, 0);
  for (const char* item : {"PopPick", "PopRelease"}) Menus().Item(QString::fromLatin1(item))->setVisible(true);
  QAction& pick = *Menus().Item(QStringLiteral("PopPick"));
  QAction& release = *Menus().Item(QStringLiteral("PopRelease"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the number of the shown list changes; the grid is not read again, so Y stays under the
    // cursor in every case and the pick caption can expect it.
    app().playlist().SongListNumber = c.shown;
    app().playlist().SongListTable[c.shown].order = c.order;
    app().settings().ListOrder = c.listOrder;
    app().settings().PushSlists = c.pushSlists;
    Menus().Picked = c.pickedList == 0 ? BrowseW::PickedSong{} : BrowseW::PickedSong{2, "Y", c.pickedList};
    // A state left over from an earlier opening must not show through.
    pick.setEnabled(true);
    // Release starts in the opposite of the expected state, so opening the menu must set it in
    // every case, whether to on or to off.
    release.setEnabled(!c.release);
    Menus().popOnList_Click();
    EXPECT_EQ(pick.isEnabled(), c.pick);
    EXPECT_EQ(release.isEnabled(), c.release);
    EXPECT_EQ(Menus().Item(QStringLiteral("PopDelFromF10"))->isEnabled(), c.deleteFromQueue);
    // Captions are compared only for the numbered lists up to 40, the queue among them, and not
    // for lists held in memory.
    if (c.shown <= 40 && !c.pushSlists) {
      EXPECT_EQ(pick.text().toStdString(), app().LangText(595) + "Y");
      // The caption names the picked song and its list, such as "Y (list 5)", and ends after the
      // fixed text when nothing is picked.
      EXPECT_EQ(release.text().toStdString(),
                app().LangText(596) + (c.pickedList == 0 ? "" : "Y (list " + std::to_string(c.pickedList) + ")"));
    }
  }
}

}  // namespace
