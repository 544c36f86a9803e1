// The orphan check opened from the database window: the tests of the shown songs on the scan's
// thread, handed over on the frame's timer; the list, the boxes and the count; and the three
// commands over the orphans found.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>

#include "SongToolsFixture.h"
#include "dbwindow/FrameOrfani.h"
#include "import/windows/DataBaseF.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using platform::MsgAnswer;
using Ids = std::vector<int64_t>;

// Common steps for the tests of the check. Songs are added first, then the window is opened, then
// the check is run, because the check covers the rows the grid shows.
class OrphanCheck : public SongTools {
 protected:
  OrphanCheck() { fs::create_directories(songs); }
  // The content is no real song: the check asks only whether a file is there, so a few bytes are
  // enough.
  std::string Existing(const char* name) {
    WriteFileBytes(songs + "/" + name, "data");
    return songs + "/" + name;
  }
  FrameOrfani& Frame() { return *app().dataBaseF().findChild<FrameOrfani*>(); }
  // Boxes shown while opening are dropped, so a test that reads them afterwards sees only those of
  // the check itself.
  void OpenCheck() {
    Open();
    Db().CommandOrph->click();
    dialogs().clearShown();
  }
  // The check as the button starts it, its tests ended and handed over by the timer's tick.
  void Check() {
    // The three calls must keep this order: the click starts the tests on their thread, the wait
    // lets them end, and the direct call of the timer's handler hands the result to the list
    // without waiting for a real tick.
    Frame().CMDChekOrph->click();
    Frame().WaitForTests();
    Frame().CheckTimer_Timer();
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> paths;
    for (int n = 0; n < Frame().ListOrph->count(); ++n) paths.push_back(Frame().ListOrph->item(n)->text().toStdString());
    return paths;
  }
  // The window is deleted later through a posted event. No event loop runs inside a test, so that
  // event is delivered by hand before asking whether the window is gone.
  bool WindowGone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !app().DataBaseFLoaded();
  }
  // Initialised before the constructor's body runs, which is why the body can already create the
  // folder.
  std::string songs = home() + "/songs";
};

TEST_F(OrphanCheck, TheButtonShowsTheFrameAloneWithTheShownCountAndDisablesTheWindow) {
  for (int n = 0; n < 3; ++n) Rows().Add({{"File", std::string("/nowhere.mid")}});
  Open();
  // A selection is made first so that the button has something to clear; the Empty check below
  // would otherwise prove nothing.
  Db().assoMultiselection("1,");
  Db().CommandOrph->click();
  EXPECT_FALSE(Db().isEnabled());
  EXPECT_TRUE(Db().Selection.Empty());
  ASSERT_TRUE(app().DataBaseFLoaded());
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_FALSE(app().dataBaseF().FrameImport->isVisible());
  // Orphans found so far over songs shown: none before the check, of three rows.
  EXPECT_EQ(Frame().Label5->text(), QStringLiteral("0 / 3"));
  EXPECT_EQ(Frame().pos(), QPoint(0, 0));
  // The enlarge toggle: its caption follows the state, and the buttons stay below the list.
  for (const char* caption : {"<<< Minimize", "Maximize >>>"}) {
    // The frame starts reduced, so the first click enlarges it and offers Minimize, and the second
    // brings it back to the starting state checked after the loop.
    Frame().CmdexpRid->click();
    EXPECT_EQ(Frame().CmdexpRid->text().toStdString(), caption);
    EXPECT_GT(Frame().ComErase->y(), Frame().ListOrph->y() + Frame().ListOrph->height()) << caption;
  }
  EXPECT_FALSE(Frame().enlarged);
  Frame().Command1->click();
  EXPECT_TRUE(Db().isEnabled());
  EXPECT_TRUE(WindowGone());
}

// Missing files, an empty File and a folder are orphans; the list and the IDs keep grid order.
// The result waits for the timer's tick after the tests: the window never waits for a disk.
TEST_F(OrphanCheck, TheShownSongsWithoutAFileAreListedInGridOrderOnTheTimersTick) {
  const int32_t kept = Rows().Add({{"File", Existing("here.mid")}});
  const int32_t gone = Rows().Add({{"File", songs + "/gone.mid"}});
  const int32_t empty = Rows().Add({{"File", std::string()}});
  const int32_t folder = Rows().Add({{"File", songs}});
  OpenCheck();
  Frame().CMDChekOrph->click();
  EXPECT_TRUE(Frame().Checking());
  EXPECT_TRUE(Db().FrameWait->isVisible());
  // The maximum is one more than the songs shown: 4 + 1 = 5 here, and 0 + 1 = 1 for an empty grid.
  EXPECT_EQ(Frame().ProgressBarOrphans->maximum(), 5);
  Frame().WaitForTests();
  // The tests have ended, yet no box may appear until the timer's handler runs on the window's own
  // thread.
  EXPECT_TRUE(dialogs().shown().empty());
  Frame().CheckTimer_Timer();
  EXPECT_FALSE(Frame().Checking());
  EXPECT_EQ(Listed(), (std::vector<std::string>{songs + "/gone.mid", "", songs}));
  // Every ID is followed by a comma, the last one too, the same form that assoMultiselection
  // takes.
  EXPECT_EQ(Frame().orphanIds, std::to_string(gone) + "," + std::to_string(empty) + "," + std::to_string(folder) + ",");
  EXPECT_EQ(Frame().ProgressBarOrphans->value(), 5);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Info");
  EXPECT_EQ(dialogs().shown()[0].text, "3  Orphan file/s not found.");
  EXPECT_EQ(Frame().Label5->text(), QStringLiteral("3 / 4"));
  EXPECT_FALSE(Db().FrameWait->isVisible());
  (void)kept;
}

TEST_F(OrphanCheck, AnEmptyGridFindsNone) {
  // The only song is in list 2, so filtering by list 7 leaves a grid with no rows while the table
  // is not empty.
  Rows().Add({{"Songlist", int64_t{2}}});
  Open();
  FilterList(7);
  Db().CommandOrph->click();
  dialogs().clearShown();
  Check();
  EXPECT_EQ(Frame().ProgressBarOrphans->maximum(), 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"0  Orphan file/s not found."});
  EXPECT_EQ(Frame().Label5->text(), QStringLiteral("0 / 0"));
}

TEST_F(OrphanCheck, TheOrphanPastFiveThousandEndsTheCheckWithTheLimitBox) {
  {
    // One transaction around all the inserts spares a commit for each of the 5001 rows.
    platform::SqlDatabase::Transaction batch(Rows().Db());
    for (int n = 0; n < 5001; ++n)
      Rows().Db().Execute("INSERT INTO Songs (Title, File) VALUES ('x', ?)", {songs + "/m" + std::to_string(n) + ".mid"});
    ASSERT_TRUE(batch.Commit());
  }
  OpenCheck();
  // None of the files exists. The first 5000 fill the list, the 5001st raises the limit box, and
  // the usual count box still follows with 5000.
  Check();
  EXPECT_EQ(Frame().ListOrph->count(), 5000);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"I can analyze up to a maximum of 5000 orphans at a time.",
                                               "5000  Orphan file/s not found."}));
  EXPECT_EQ(dialogs().shown()[0].title, "Warning!");
  EXPECT_EQ(Frame().Label5->text(), QStringLiteral("5000 / 5001"));
}

// With no check run there are no orphan IDs. Delete must then ask nothing and remove nothing, and
// the new path command must open no folder picker.
TEST_F(OrphanCheck, CommandsBeforeTheCheckDoNothing) {
  Rows().Add({{"File", songs + "/gone.mid"}});
  OpenCheck();
  for (QPushButton* command : {Frame().cmdShow, Frame().ComErase}) command->click();
  Frame().CmdNewPerc_Click();
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(Count("Songs"), 1);
  EXPECT_TRUE(app().DataBaseFLoaded());
  EXPECT_TRUE(Frame().isVisible());
}

// Starts each test with a finished check: one song whose file exists and two orphans, one with a
// Windows path and one with an empty File. The first two also have a Locatori row, so a delete can
// be followed into both tables.
class OrphansFound : public OrphanCheck {
 protected:
  OrphansFound() {
    // The ID is assigned inside the argument, so it is known to the test and to AddLocator in one
    // step.
    Rows().AddLocator(kept = Rows().Add({{"File", Existing("here.mid")}}), {});
    Rows().AddLocator(gone = Rows().Add({{"File", std::string("D:\\Old\\Song.mp3")}}), {});
    empty = Rows().Add({{"File", std::string()}});
    OpenCheck();
    Check();
    dialogs().clearShown();
  }
  int32_t kept = 0, gone = 0, empty = 0;
};

TEST_F(OrphansFound, ShowPutsThemAloneInTheGridAndTheWindowStays) {
  Frame().cmdShow->click();
  // The song that has its file is missing from the grid, and the orphans keep the order in which
  // they were found.
  EXPECT_EQ(ShownIds(), (Ids{gone, empty}));
  EXPECT_TRUE(app().DataBaseFLoaded());
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_FALSE(Db().FrameWait->isVisible());
}

TEST_F(OrphansFound, DeleteWithYesTakesThemFromBothTablesAndCountsThem) {
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Frame().ComErase->click();
  EXPECT_EQ(IdsOf("SELECT ID FROM Songs"), Ids{kept});
  // The locator of the deleted song goes with it, and that of the remaining song stays.
  EXPECT_EQ(IdsOf("SELECT ID_Song FROM Locatori"), Ids{kept});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Delete the selected songs from the database?", "2Files rimossi dal database!"}));
  EXPECT_EQ(dialogs().shown()[1].title, "Lyravox");
  EXPECT_TRUE(Db().isEnabled());
  EXPECT_TRUE(WindowGone());
}

TEST_F(OrphansFound, DeleteWithNoKeepsThemAndShowsNoCount) {
  dialogs().AnswerMessage(MsgAnswer::No);
  Frame().ComErase->click();
  EXPECT_EQ(Count("Songs"), 3);
  // Only the question was shown; the box with the count belongs to a delete that was carried out.
  EXPECT_EQ(Texts(), std::vector<std::string>{"Delete the selected songs from the database?"});
}

TEST_F(OrphansFound, NewPathPointsEachToTheChosenFolderByItsName) {
  dialogs().AnswerPickFolder(std::string("/music"));
  Frame().CmdNewPerc_Click();
  // The name is what follows the last backslash of the stored Windows path, so D:\Old\Song.mp3
  // gives Song.mp3 under /music. An empty File has no name to add and becomes the folder with its
  // slash.
  EXPECT_EQ(FileOf(gone), "/music/Song.mp3");
  EXPECT_EQ(FileOf(empty), "/music/");
  EXPECT_EQ(FileOf(kept), songs + "/here.mid");
  EXPECT_EQ(ShownIds(), (Ids{gone, empty}));
  // The window closes after a change of paths, unlike after a cancelled picker, where it stays for
  // another try.
  EXPECT_TRUE(WindowGone());
}

TEST_F(OrphansFound, ACancelledFolderPickerChangesNothingAndTheWindowStays) {
  dialogs().AnswerPickFolder(std::nullopt);
  Frame().CmdNewPerc_Click();
  EXPECT_EQ(FileOf(gone), "D:\\Old\\Song.mp3");
  EXPECT_FALSE(WindowGone());
}

}  // namespace
