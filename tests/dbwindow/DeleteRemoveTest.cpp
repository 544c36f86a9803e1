// Deleting songs from the database window (by all shown, by the ID list, by the current row,
// every shown song) and removing them with their files: which rows and locators go, what is
// asked, and that a refusal or a file that cannot go leaves nothing half done.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "SongToolsFixture.h"
#include "app/Utility.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using platform::MsgAnswer;
using Ids = std::vector<int64_t>;

// Drives delete and remove through the window's own buttons, menu entries and keys, then compares
// both tables, the shown rows, the messages and, for remove, the disk with what should be left.
// The answer is queued before the command starts, because the question is asked while the command
// runs. Delete follows an ID list even to songs the grid does not show; remove takes just the
// shown ones.
constexpr char kSelectedQuestion[] = "Delete the selected songs from the database?";

// Ten songs, five in list 3 and five in list 4; songs a[1], a[3] and b[2] have a locator row.
// The window shows list 3.
class DeleteSongs : public SongTools {
 protected:
  // Resets both tables and the window, so one test can call it for several cases. The IDs may
  // differ after each call, so expectations have to be read from a and b afterwards.
  void Seed() {
    Rows().Db().Execute("DELETE FROM Songs");
    Rows().Db().Execute("DELETE FROM Locatori");
    a.clear();
    b.clear();
    for (int n = 0; n < 5; ++n) a.push_back(Rows().Add({{"Songlist", int64_t{3}}, {"Title", "A" + std::to_string(n)}}));
    for (int n = 0; n < 5; ++n) b.push_back(Rows().Add({{"Songlist", int64_t{4}}, {"Title", "B" + std::to_string(n)}}));
    for (int64_t id : {a[1], a[3], b[2]}) Rows().AddLocator(int32_t(id), {});
    if (!app().DataBaseWLoaded() || !Db().isVisible()) Open();
    Db().Cmd_resetSel->click();
    // An earlier case leaves the filter on 3; passing through 0 makes 3 a change again, so the
    // grid is filled from the new rows.
    FilterList(0);
    FilterList(3);
    dialogs().clearShown();
  }
  Ids Remaining() { return IdsOf("SELECT ID FROM Songs ORDER BY ID"); }
  Ids LocatorOwners() { return IdsOf("SELECT ID_Song FROM Locatori ORDER BY ID_Song"); }
  // Keeps the order of ids, so the result can be compared directly with queries sorted by ID.
  static Ids Without(Ids ids, const Ids& gone) {
    std::erase_if(ids, [&](int64_t id) { return std::find(gone.begin(), gone.end(), id) != gone.end(); });
    return ids;
  }
  // The songs of a were added before those of b, so this is also the ID order that Remaining()
  // returns.
  Ids All() {
    Ids ids = a;
    ids.insert(ids.end(), b.begin(), b.end());
    return ids;
  }
  Ids a, b;
};

// Each way to start a delete, on each way to choose the songs; Yes answers the question.
TEST_F(DeleteSongs, TheSelectionDecidesWhichSongsGoWithTheirLocators) {
  // What depends on song IDs is held as functions, because the case table is built before Seed()
  // has run; plain values would index empty vectors.
  struct Case {
    const char* how;
    std::function<void()> choose;
    std::function<void()> start;
    std::function<Ids()> gone;
    std::function<std::string()> question;
  };
  const auto button = [this] { Db().Command2->click(); };
  const auto menu = [this] { Menu("PopDel"); };
  const auto selected = [] { return std::string(kSelectedQuestion); };
  // In the ID list case a[1] and b[2] go: eight songs stay, a[3] alone keeps its locator, and the
  // grid loses one row because b[2] was in list 4. In the last case Click(4) makes the row with
  // index 3 current, which is a[3].
  const Case cases[] = {
      {"all shown under a list filter, button", [this] { Db().Cmd_ALLsel->click(); }, button, [this] { return a; },
       selected},
      {"all shown, menu", [this] { Db().Cmd_ALLsel->click(); }, menu, [this] { return a; }, selected},
      {"ID list with a song the grid does not show, menu",
       [this] { Db().assoMultiselection(std::to_string(a[1]) + "," + std::to_string(b[2]) + ","); }, menu,
       [this] { return Ids{a[1], b[2]}; }, selected},
      {"current row, Ctrl+Delete in the grid", [this] { Click(4); },
       [this] { Key(Grid(), QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier); }, [this] { return Ids{a[3]}; },
       [this] { return "Delete the element ID = '" + std::to_string(a[3]) + "' from database ?"; }},
  };
  for (const Case& c : cases) {
    Seed();
    c.choose();
    dialogs().AnswerMessage(MsgAnswer::Yes);
    c.start();
    const Ids gone = c.gone();
    // Has to end the test when nothing was asked, since front() on an empty list is undefined.
    ASSERT_FALSE(dialogs().shown().empty()) << c.how;
    EXPECT_EQ(dialogs().shown().front().title, "Warning!") << c.how;
    EXPECT_EQ(dialogs().shown().front().text, c.question()) << c.how;
    EXPECT_EQ(Remaining(), Without(All(), gone)) << c.how;
    EXPECT_EQ(LocatorOwners(), Without(Ids{a[1], a[3], b[2]}, gone)) << c.how;
    EXPECT_EQ(ShownIds(), Without(a, gone)) << c.how;
    EXPECT_FALSE(Db().Selection.AllSelected) << c.how;
    EXPECT_TRUE(dialogs().unexpected().empty()) << c.how;
  }
}

TEST_F(DeleteSongs, ASongWithIdFortyTwoIsNamedBetweenTheQuotesAndNoKeepsIt) {
  Seed();
  // The ID is given explicitly so the question can be checked against a fixed number. List 3
  // already has five songs, so the new one lands on grid row 6.
  Rows().Db().Execute("INSERT INTO Songs (ID, Songlist, Title) VALUES (42, 3, 'Z')");
  FilterList(0);
  FilterList(3);
  Click(6);
  ASSERT_EQ(Db().GridModel->IdAt(Grid()->currentIndex().row()), 42);
  dialogs().AnswerMessage(MsgAnswer::No);
  Menu("PopDel");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].text, "Delete the element ID = '42' from database ?");
  EXPECT_EQ(Count("Songs"), 11);
}

TEST_F(DeleteSongs, NoClearsAllSelectedAndShowsTheCountAgain) {
  Seed();
  Db().Cmd_ALLsel->click();
  ASSERT_TRUE(Db().LabelSelezionati->text().endsWith(QStringLiteral(": All")));
  dialogs().AnswerMessage(MsgAnswer::No);
  Db().Command2->click();
  EXPECT_FALSE(Db().Selection.AllSelected);
  EXPECT_TRUE(Db().LabelSelezionati->text().endsWith(QStringLiteral(": 0"))) << Db().LabelSelezionati->text().toStdString();
  EXPECT_EQ(Remaining(), All());
}

TEST_F(DeleteSongs, NothingCurrentAsksNothing) {
  Seed();
  FilterList(7);  // an empty list
  ASSERT_EQ(Db().GridModel->rowCount(), 0);
  Db().Command2->click();
  Menu("PopDel");
  // Button, menu and key must each stop before the question when no row is current; no answer is
  // queued for them.
  Key(Grid(), QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(Remaining(), All());
}

// The locators go first and the songs after: the refusal comes at the songs, and nothing of
// either table may stay deleted.
TEST_F(DeleteSongs, AReadOnlyDatabaseIsToldAndBothTablesStayWhole) {
  Seed();
  Db().Cmd_ALLsel->click();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  // The click has to run inside the body, while the folder is read-only.
  EXPECT_TRUE(RunWithReadOnlyFolder(home() + "/Database", [&] {
    Db().Command2->click();
    return true;
  }));
  EXPECT_EQ(Remaining(), All());
  EXPECT_EQ(LocatorOwners(), (Ids{a[1], a[3], b[2]}));
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_EQ(LastMessage()->title, "Error!");
  // A refusal at the songs alone, after the locators went through.
  ASSERT_TRUE(Rows().Db().Execute("CREATE TRIGGER refuse BEFORE DELETE ON Songs BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  dialogs().clearShown();
  Db().Cmd_ALLsel->click();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().Command2->click();
  // In SQLite RAISE(ABORT) undoes just the failing statement and leaves an open transaction open,
  // so the locators are back only if the command rolls back the whole delete.
  EXPECT_EQ(LocatorOwners(), (Ids{a[1], a[3], b[2]}));
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_NE(LastMessage()->text.find("kept"), std::string::npos);
}

TEST_F(DeleteSongs, DeletingAllShownKeepsTheFilterAndSaysSoAlsoOnAnEmptyGrid) {
  Seed();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CommandSvuota->click();
  EXPECT_EQ(Remaining(), b);
  EXPECT_EQ(LocatorOwners(), Ids{b[2]});
  EXPECT_EQ(Db().cmbFilterList->currentIndex(), 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Delete all the songs currently displayed in the database?",
                                               "Item/s removed from the database."}));
  dialogs().clearShown();
  // The grid is empty now, but the filter still stands on 3. Falling back to no filter here would
  // delete the five songs of list 4, which the last check rules out.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CommandSvuota->click();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Delete all the songs currently displayed in the database?",
                                               "Item/s removed from the database."}));
  EXPECT_EQ(Remaining(), b);
}

// Songs with files on the disk, for the remove.
class RemoveSongs : public SongTools {
 protected:
  // The rows are in place before a test calls Open(). List 3 gets x, y and folder, whose path is
  // the songs directory itself; z alone is in list 4, and x alone has a locator.
  RemoveSongs() {
    fs::create_directories(songs);
    for (const char* name : {"x.mp3", "x.cdg", "y.mid", "z.kar"}) WriteFileBytes(songs + "/" + name, "data");
    x = Rows().Add({{"Songlist", int64_t{3}}, {"File", songs + "/x.mp3"}, {"Type", std::string("MP3")}});
    y = Rows().Add({{"Songlist", int64_t{3}}, {"File", songs + "/y.mid"}});
    z = Rows().Add({{"Songlist", int64_t{4}}, {"File", songs + "/z.kar"}});
    folder = Rows().Add({{"Songlist", int64_t{3}}, {"File", songs}});
    Rows().AddLocator(x, {});
  }
  bool OnDisk(const char* name) { return fs::exists(songs + "/" + name); }
  Ids Remaining() { return IdsOf("SELECT ID FROM Songs ORDER BY ID"); }
  // Set by its initialiser before the constructor body runs, which already writes files below this
  // path.
  std::string songs = home() + "/songs";
  int32_t x = 0, y = 0, z = 0, folder = 0;
};

TEST_F(RemoveSongs, TheMp3GoesItsCdgStaysAndWhatPlayedHasStopped) {
  Open();
  FilterList(3);
  // The playing song is play.mid, not the x.mp3 being removed, so the stop must not depend on the
  // two being the same file.
  PlayASong();
  Click(1);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Menu("PopRemove");
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(OnDisk("x.mp3"));
  EXPECT_TRUE(OnDisk("x.cdg"));
  EXPECT_EQ(Remaining(), (Ids{y, z, folder}));
  EXPECT_EQ(Count("Locatori"), 0);
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[0].text,
            "Remove files from the disk and delete it from the database ?\r\nNB. The file will be physically removed from "
            "the computer / hard drive and no longer recoverable\r\nContinue only if you are fully aware otherwise choose No.");
  EXPECT_EQ(dialogs().shown()[1].title, "Info");
  EXPECT_EQ(dialogs().shown()[1].text, "File removed from the hard drive.");
  EXPECT_TRUE(Db().Selection.Empty());
}

// The list names a song of list 4 that the grid (list 3) does not show: it stays. A row whose
// path is a folder goes; the folder never does.
TEST_F(RemoveSongs, ByIdListOnlyShownSongsGoAndAFolderIsNeverDeleted) {
  Open();
  FilterList(3);
  // Of these, y and folder are in list 3 and go, while z is in list 4 and stays; a delete by the
  // same list would take z too.
  Db().assoMultiselection(std::to_string(y) + "," + std::to_string(z) + "," + std::to_string(folder) + ",");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Menu("PopRemove");
  EXPECT_EQ(Remaining(), (Ids{x, z}));
  EXPECT_FALSE(OnDisk("y.mid"));
  EXPECT_TRUE(OnDisk("z.kar"));
  EXPECT_TRUE(fs::is_directory(songs));
  EXPECT_EQ(LastMessage()->text, "File removed from the hard drive.");
}

TEST_F(RemoveSongs, AFileInAReadOnlyFolderStaysWithItsRowAndIsNamed) {
  // The body runs as nobody: the database's folder and file stay writable for it, the songs'
  // folder alone is read-only.
  fs::permissions(home(), fs::perms::all, fs::perm_options::add);
  // SQLite creates its journal next to the database, so write access to the database file alone
  // would not be enough.
  fs::permissions(home() + "/Database", fs::perms::all, fs::perm_options::add);
  for (const auto& entry : fs::directory_iterator(home() + "/Database"))
    fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
  const std::string other = home() + "/other";
  fs::create_directories(other);
  // Removing a file needs write permission on its folder, so this is what lets w.mid go while
  // y.mid cannot.
  fs::permissions(other, fs::perms::all, fs::perm_options::add);
  WriteFileBytes(other + "/w.mid", "data");
  fs::permissions(other + "/w.mid", fs::perms::all, fs::perm_options::add);
  const int32_t w = Rows().Add({{"Songlist", int64_t{3}}, {"File", other + "/w.mid"}});
  Open();
  FilterList(3);
  // The file that cannot go is named first and the removable one second: one failure must not keep
  // the other song from being removed with its row.
  Db().assoMultiselection(std::to_string(y) + "," + std::to_string(w) + ",");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  EXPECT_TRUE(RunWithReadOnlyFolder(songs, [&] {
    Menu("PopRemove");
    return true;
  }));
  EXPECT_TRUE(OnDisk("y.mid"));
  EXPECT_FALSE(fs::exists(other + "/w.mid"));
  EXPECT_EQ(Remaining(), (Ids{x, y, z, folder}));
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_EQ(LastMessage()->title, "Warning!");
  EXPECT_NE(LastMessage()->text.find(songs + "/y.mid"), std::string::npos) << LastMessage()->text;
  EXPECT_EQ(LastMessage()->text.find("File removed from the hard drive."), std::string::npos);
}

TEST_F(RemoveSongs, NoTouchesNothing) {
  Open();
  FilterList(3);
  PlayASong();
  Db().Cmd_ALLsel->click();
  dialogs().AnswerMessage(MsgAnswer::No);
  Menu("PopRemove");
  // Playback may stop only after a Yes, so the song is still running here.
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Remaining(), (Ids{x, y, z, folder}));
  EXPECT_TRUE(OnDisk("x.mp3"));
  // Updates left switched off would keep the grid from repainting after the refusal.
  EXPECT_TRUE(Grid()->updatesEnabled());
}

}  // namespace
