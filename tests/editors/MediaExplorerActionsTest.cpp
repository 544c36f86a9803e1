// The media explorer's actions as the user meets them: the view command that shows it and the
// views that hide it, playing by type, booking, the play queue, the favourite folders, the
// folder shortcuts and the import of one file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/ViewFlags.h"
#include "import/ImportAnalysis.h"
#include "import/windows/DataBaseF.h"
#include "editors/MediaExplorerFixture.h"
#include "mainwindow/PanelFlags.h"
#include "mainwindow/vbkFlat.h"
#include "platform/AtomicFile.h"
#include "platform/FileManager.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "support/RealMouse.h"
#include "support/SmfBuilder.h"

namespace {

using Kind = SongLoaders::Kind;
using Strings = std::vector<std::string>;
using platform::MsgAnswer;

// One note, on at tick 0 and off at tick 480, for the tests that want a real song in the file; the
// others make do with the single byte that Make writes by default.
std::string MidiBytes() { return SmfBuilder(0, 480).NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60).Bytes(); }

class ExplorerActions : public MediaExplorer {
 protected:
  // Chooses item `index` of the favourites menu as it pops up, or dismisses it with -1.
  void ChooseFavourite(int index, const std::function<void()>& pop) {
    // Queued before pop() runs, so that it fires in the event loop of the open menu; queued after
    // it, the choice would come too late. The index is captured by value.
    QTimer::singleShot(0, [this, index] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // A failed assertion in here leaves the lambda only, and the test goes on after pop()
      // returns.
      ASSERT_TRUE(menu);
      if (index >= 0) app().browseW().Item(QStringLiteral("popFavorite"), index)->trigger();
      menu->close();
    });
    pop();
  }
  Strings MenuFavourites() {
    Strings captions;
    // Item 0 is the fixed first item and 1 to 10 are the favourites. A number without an item
    // gives null and is left out, so the size of the result is the number of favourites plus one.
    for (int i = 0; i <= 10; ++i)
      if (QAction* item = app().browseW().Item(QStringLiteral("popFavorite"), i)) captions.push_back(item->text().toStdString());
    return captions;
  }
  std::string FavouritesFile() {
    std::string bytes;
    platform::ReadWholeFile(home() + "/lxfav.pathlist", bytes);
    return bytes;
  }
  void AddFavourite(const std::string& folder) {
    // The button adds the folder listed at that moment, so the listing comes first. The answer is
    // queued before the click because the question is asked while click() runs.
    List(folder);
    dialogs().AnswerMessage(MsgAnswer::Yes);
    E().CmdAddFav->click();
  }
};

TEST_F(ExplorerActions, TheViewCommandShowsItInTheListsPlaceAndTheOtherViewsHideIt) {
  // Shown first, so that finding it hidden below proves that opening the explorer hid it.
  Main().FrameList->show();
  Open();
  ASSERT_TRUE(Main().MediaExplorer);
  EXPECT_TRUE(E().isVisible());
  EXPECT_TRUE(app().viewFlags().explorerShown);
  EXPECT_TRUE(Main().Panels.MediaExplorerShown);
  EXPECT_TRUE(Main().FrameList->isHidden());
  EXPECT_TRUE(Main().MelodyBarPICALL->isHidden());
  EXPECT_EQ(E().width(), Main().width());
  // The bottom of a QRect is its last row inside, hence the 1: a control at y 0 and 600 high has
  // bottom 599, and the bar below it starts at 600.
  EXPECT_EQ(E().geometry().bottom() + 1, Main().FrameBottom->y());
  EXPECT_EQ(Main().ImageCDG->height(), Main().height() - E().height());
  // A resize while it shows keeps it across the window above the bottom bar.
  Main().resize(Main().width() + 200, Main().height() + 100);
  EXPECT_EQ(E().width(), Main().width());
  EXPECT_EQ(E().geometry().bottom() + 1, Main().FrameBottom->y());
  // No song list takes its place while it shows.
  const uint8_t shown = app().playlist().SongListNumber;
  // Asks for a list other than the current one, 4 when that is 3 and 3 otherwise, so that a call
  // let through would change the number.
  Main().OpenSongList(shown == 3 ? 4 : 3);
  EXPECT_EQ(app().playlist().SongListNumber, shown);

  for (const char* view : {"PopPerformanceView", "PopEditView"}) {
    // Opened again in each round, because the view before has hidden it.
    Open();
    app().browseW().RunCommand(QString::fromLatin1(view), -1);
    EXPECT_TRUE(E().isHidden()) << view;
    EXPECT_FALSE(app().viewFlags().explorerShown) << view;
    EXPECT_FALSE(Main().Panels.MediaExplorerShown) << view;
  }
  Open();
  E().Discard->click();
  EXPECT_TRUE(E().isHidden());
  EXPECT_TRUE(app().browseW().Item(QStringLiteral("PopPerformanceView"))->isChecked());
  EXPECT_FALSE(app().viewFlags().explorerShown);
}

TEST_F(ExplorerActions, PlayingGoesByTypeAndAlwaysCancelsTheBooking) {
  std::vector<std::pair<Kind, std::string>> loaded;
  SongLoaders& loaders = app().songLoaders();
  // Each loader is replaced by one that only notes its kind and path and reports success, so the
  // one-byte files are never parsed. The kind is captured by value, since the loop variable is
  // gone when the loader runs.
  for (Kind kind : {Kind::Midi, Kind::Audio, Kind::Video, Kind::Text, Kind::Picture})
    loaders.SetLoader(kind, [&loaded, kind](const std::string& path) {
      loaded.emplace_back(kind, path);
      return true;
    });
  const std::string booked = Make("booked.mid");
  struct Case {
    const char* file;
    Kind kind;         // Kind::None: nothing loads
    const char* gets;  // the file the loader gets, when not the file itself
  };
  // The odd cases are the extension in capitals, the CDG file that hands its MP3 to the audio
  // loader, and the two types for which no loader is called.
  const Case cases[] = {
      {"a.mp3", Kind::Audio, nullptr},  {"b.WAV", Kind::Audio, nullptr}, {"x.cdg", Kind::Audio, "x.MP3"},
      {"c.mid", Kind::Midi, nullptr},   {"d.kar", Kind::Midi, nullptr},  {"e.mp4", Kind::Video, nullptr},
      {"f.txt", Kind::Text, nullptr},   {"g.jpg", Kind::Picture, nullptr}, {"h.mgv", Kind::None, nullptr},
      {"i.agv", Kind::None, nullptr},
  };
  // The partner of x.cdg has its extension in capitals, so it is found only when the case of the
  // letters is ignored.
  Make("x.MP3");
  for (const Case& c : cases) Make(c.file);
  Open();
  for (QCheckBox* box : E().Check_TipoFile) box->setChecked(true);
  List(files.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each play cancels the booking, so every round books again, and the assertion makes sure that
    // there is one to cancel.
    Select("booked.mid");
    E().cmdPrenota->click();
    ASSERT_EQ(Main().labelTitleNext->text().toStdString(), "booked");
    loaded.clear();
    E().PlayFileByType(files.file(c.file));
    if (c.kind == Kind::None) {
      EXPECT_TRUE(loaded.empty());
    } else {
      ASSERT_EQ(loaded.size(), 1u);
      EXPECT_EQ(loaded[0].first, c.kind);
      EXPECT_EQ(loaded[0].second, files.file(c.gets ? c.gets : c.file));
    }
    // An empty booking shows as STOP in the title and as kind 0. This holds for the types that
    // load nothing as well.
    EXPECT_EQ(Main().labelTitleNext->text().toStdString(), "STOP");
    EXPECT_EQ(app().playlist().NextSong.kind, 0);
  }
  (void)booked;
}

TEST_F(ExplorerActions, WithNothingSelectedBookingPlayingQueueingAndImportingDoNothing) {
  Open();
  List(files.path());  // an empty folder: the one empty row
  ASSERT_EQ(E().SelectedPath(), "");
  // A copy, not a reference, so that the comparison below is with the state before the clicks.
  const SongCell before = app().playlist().NextSong.cell;
  E().cmdPrenota->click();
  E().Flex_Media_DblClick();
  E().ButtonToF10->click();
  EXPECT_EQ(app().playlist().NextSong.cell.path, before.path);
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, "");
  EXPECT_EQ(app().playlist().F10List.Count, 0);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  E().CmdImport->click();
  EXPECT_TRUE(ShowedDialog("Info", "Select one song at least"));
  EXPECT_FALSE(app().DataBaseFLoaded());
}

TEST_F(ExplorerActions, TheQueueTakesFilesUpTo2000AndTheGridIsRefilledEachTime) {
  const std::string pick = Make("pick.kar");
  Make("other.kar");
  Open();
  List(files.path());
  F10ListArray& queue = app().playlist().F10List;
  // The queue is filled directly up to one below its limit: entries 0 to 1998 are taken, and the
  // next file goes to index 1999 and makes the count 2000.
  for (int i = 0; i < 1999; ++i) queue.Entries[size_t(i)] = SongCell{"q" + std::to_string(i), "/q.mid", "mid"};
  queue.Count = 1999;
  const auto gridHolds = [&](const std::string& title) {
    const auto& songs = app().playlist().SongGrid.Songs;
    return std::any_of(songs.begin(), songs.end(), [&](const SongCell& cell) { return cell.title == title; });
  };
  Select("pick.kar");
  E().ButtonToF10->click();
  ASSERT_EQ(queue.Count, 2000);
  EXPECT_EQ(queue.Entries[1999].path, pick);
  EXPECT_EQ(queue.Entries[1999].title, "pick");
  EXPECT_EQ(queue.Entries[1999].type, "kar");
  EXPECT_TRUE(gridHolds("pick"));

  // The grid is emptied so that "pick" can be in it afterwards only through a refill. The queue is
  // full by now, so other.kar must not get in or replace the last entry.
  app().playlist().SongGrid.Redim(0, 0);
  Select("other.kar");
  E().InserisciInF10Media();
  EXPECT_EQ(queue.Count, 2000);
  EXPECT_EQ(queue.Entries[1999].path, pick);
  EXPECT_TRUE(gridHolds("pick")) << "the grid is refilled from the queue all the same";
}

TEST_F(ExplorerActions, FavouritesAreAddedUpToTenRemovedWithPackingAndBrowsed) {
  Open();
  std::vector<std::string> folders;
  for (int i = 1; i <= 5; ++i) {
    folders.push_back(files.file("fav" + std::to_string(i)));
    std::filesystem::create_directories(folders.back());
    AddFavourite(folders.back());
  }
  ASSERT_EQ(MenuFavourites(), (Strings{"/", folders[0], folders[1], folders[2], folders[3], folders[4]}));

  // Favourite 3 goes; 4 and 5 move up, in the menu and in the file.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  // Menu item 3 is folders[2], because the fixed item takes number 0.
  ChooseFavourite(3, [&] { E().CmdDelFav->click(); });
  EXPECT_TRUE(ShowedDialog("Info", "Remove from 'Favorites'\r\n'" + folders[2] + "'"));
  EXPECT_EQ(MenuFavourites(), (Strings{"/", folders[0], folders[1], folders[3], folders[4]}));
  // Ten lines, each after a line break, the free ones empty.
  std::string expected;
  for (const std::string& path : Strings{folders[0], folders[1], folders[3], folders[4], "", "", "", "", "", ""}) expected += "\r\n" + path;
  EXPECT_EQ(FavouritesFile(), expected + "\r\n") << "and the line break every text file ends with";

  // The fixed first item is never removed, and no question is asked for it.
  ChooseFavourite(0, [&] { E().CmdDelFav->click(); });
  EXPECT_EQ(MenuFavourites().size(), 5u);

  // The same folder again is a second favourite; after ten, the box.
  AddFavourite(folders[0]);
  // Four favourites were left, one was added above and five more follow, which makes ten, or
  // eleven items with the fixed one. The first of the additions stands at item 5.
  for (int i = 0; i < 5; ++i) AddFavourite(folders[1]);
  ASSERT_EQ(MenuFavourites().size(), 11u);
  EXPECT_EQ(MenuFavourites()[5], folders[0]);
  AddFavourite(folders[4]);
  EXPECT_TRUE(ShowedDialog("Info", "Max 'Favorites paths' reached, delete at least one to add new"));
  EXPECT_EQ(MenuFavourites().size(), 11u);

  // Browsing: a favourite lists its folder; one that is gone says so.
  ChooseFavourite(2, [&] { E().CmdFav->click(); });
  EXPECT_EQ(E().Dir1Path(), folders[1]);
  ChooseFavourite(0, [&] { E().CmdFav->click(); });
  EXPECT_EQ(E().Dir1Path(), "/");
  // The folder goes from the disk while its favourite stays in the menu. The failed choice must
  // leave the explorer on the path it had.
  std::filesystem::remove(folders[3]);
  ChooseFavourite(3, [&] { E().CmdFav->click(); });
  EXPECT_TRUE(ShowedDialog("Info", "Path not find/not valid\r\n'" + folders[3] + "'"));
  EXPECT_EQ(E().Dir1Path(), "/");
}

TEST_F(ExplorerActions, ShortcutsListTheProgramsFoldersOrHandThemToTheFileManager) {
  const std::string exported = app().folders().ExportedSongs();
  WriteFileBytes(exported + "/done.mid", MidiBytes());
  Open();
  E().CmdFixedPerc_OnClick();
  ASSERT_FALSE(E().Frame2->isHidden());
  QTest::mouseClick(E().Shortcuts[0], Qt::LeftButton);
  // The click only starts the listing, so the names can be read once it has ended.
  Listed();
  EXPECT_EQ(E().Dir1Path(), exported);
  EXPECT_EQ(Names(), Strings{"done.mid"});
  EXPECT_TRUE(E().Frame2->isHidden());
  EXPECT_FALSE(E().Frame1->isHidden());

  // Using a shortcut hid the frame, so it is brought up again for the second one.
  E().CmdFixedPerc_OnClick();
  QTest::mouseClick(E().Shortcuts[4], Qt::LeftButton);  // "Open Window" on EXPORTED SONGS
  EXPECT_EQ(fileManager().opened(), Strings{exported});
  EXPECT_TRUE(Main().isMinimized());
}

TEST_F(ExplorerActions, ImportingOneFileLeavesTheDatabaseWindowAsItWasAndKeepsTheNamesBytes) {
  for (bool openedBefore : {false, true}) {
    SCOPED_TRACE(openedBefore ? "the database window opened and closed before" : "as the start leaves it");
    if (openedBefore) {
      OpenFromMenu();
      Db().close();
      ASSERT_TRUE(WindowGone());
    }
    // What an earlier import left, as the import window shows it.
    const bool loaded = app().DataBaseWLoaded();
    ImportOptions& options = app().import().options;
    options.nameAsTitle = true;
    // The list number counts from 1 and the combo box from 0: 5 shows as index 4, and index 2
    // chosen below is stored as 3.
    options.targetList = 5;
    // The second name is not UTF-8: its bytes reach the row.
    const std::string song = Make(openedBefore ? "second\xE9.mid" : "first.mid", MidiBytes());
    Open();
    List(files.path());
    // The row is looked up by the bytes of its path. Select compares the shown name, which is
    // decoded text and need not give back the byte E9.
    const Strings paths = Paths();
    const auto at = std::find(paths.begin(), paths.end(), song);
    ASSERT_NE(at, paths.end());
    E().Flex_Media->setCurrentIndex(E().Rows().index(int(at - paths.begin()), 0));
    dialogs().AnswerMessage(MsgAnswer::Yes);
    E().CmdImport->click();
    ASSERT_TRUE(app().DataBaseFLoaded());
    DataBaseF& window = app().dataBaseF();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window.LabelTotalSongs->text().toStdString(), "1");
    EXPECT_TRUE(window.CheckNomeTitolo->isChecked());
    EXPECT_EQ(window.cmbImportList->currentIndex(), 4);
    window.cmbImportList->setCurrentIndex(2);
    window.CmdImport->click();
    // The window may be unloaded when the import ends, so the wait asks the app for it each time,
    // and asks whether it is loaded first, instead of using the reference from above.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !app().DataBaseFLoaded() || !app().dataBaseF().Running(); }, 60000));
    EXPECT_EQ(app().DataBaseWLoaded(), loaded);
    EXPECT_EQ(app().import().options.targetList, 3);
    EXPECT_TRUE(app().import().options.nameAsTitle);
    auto db = platform::SqlDatabase::Open(home() + "/Database/RO6.ro6pro", platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(db);
    const auto rows = db->Query("SELECT Songlist, File FROM Songs ORDER BY ID");
    ASSERT_TRUE(rows);
    // Both rounds import into the same database, so the row of this round is the last by ID.
    ASSERT_FALSE(rows->Rows().empty());
    EXPECT_EQ(platform::DbText(rows->Rows().back()[0]), "3");
    EXPECT_EQ(platform::DbText(rows->Rows().back()[1]), song);
    dialogs().clearShown();
  }
}

}  // namespace
