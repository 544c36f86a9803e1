// Song lists in the main window's grid, through the program's own start-up on a program
// folder whose working database holds songs.
#include <gtest/gtest.h>

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <fstream>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

// IDs run on from firstId while the titles count from 1: Songs(100, 2, 2, "Two ") gives ID 100
// "Two 1" and ID 101 "Two 2".
std::vector<SongRowFields> Songs(int64_t firstId, int64_t list, int count, const std::string& prefix) {
  std::vector<SongRowFields> songs;
  for (int i = 0; i < count; ++i)
    songs.push_back({firstId + i, list, prefix + std::to_string(i + 1), "Singer", "Writer", "/songs/x.kar", "KAR", "Y"});
  return songs;
}

class SongGridWindow : public AppFixture {
 protected:
  // The tests add songs before the program starts, and Db() opens the working database in Existing
  // mode, so the program folder has to be prepared first.
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }
  std::unique_ptr<platform::SqlDatabase> Db() {
    return platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                       platform::SqlDatabase::Mode::Existing, nullptr);
  }
  // The connection lasts for this one statement only, so it is closed again before the program
  // starts or reads the list.
  void Add(const std::vector<SongRowFields>& songs) { ASSERT_TRUE(InsertSongs(*Db(), songs)); }
  // The change is applied to the settings the program starts with, so a test can choose the layout
  // or preloading before the first list is shown.
  void Start(const std::function<void(Settings&)>& change = [](Settings&) {}) {
    ASSERT_TRUE(StartWithSettings(change));
  }
  Mainw& Main() { return app().mainw(); }
  SongGridModel& Model() { return SongModelOf(app()); }
  PlaylistState& Lists() { return app().playlist(); }
  // This is the text the model hands to the view; the tests compare it with Lists().SongGrid, the
  // cells behind it, because the two have to agree.
  QString Text(int row, int column) { return Model().index(row, column).data().toString(); }
};

// Twelve songs at five rows need three columns. "One 12" is index 11, so it lands in column 2, row
// 1, and the cell below it is empty. List 2 has songs too, so a start that read the wrong list or
// the whole database would change the count of 12.
TEST_F(SongGridWindow, StartShowsListOneColumnByColumn) {
  Add(Songs(1, 1, 12, "One "));
  Add(Songs(100, 2, 2, "Two "));
  Start();
  EXPECT_EQ(Lists().SongListNumber, 1);
  EXPECT_EQ(Lists().SongListEmpty, 0);
  EXPECT_TRUE(Main().FrameList->isVisible());
  ASSERT_EQ(Model().rowCount(), 5);
  ASSERT_EQ(Model().columnCount(), 3);
  EXPECT_EQ(Lists().ShownListColumns, 3);
  EXPECT_EQ(Text(0, 0), "One 1");
  EXPECT_EQ(Text(4, 0), "One 5");
  EXPECT_EQ(Text(0, 1), "One 6");
  EXPECT_EQ(Text(1, 2), "One 12");
  EXPECT_EQ(Text(2, 2), "");
  EXPECT_EQ(Lists().SongGrid.At(1, 2).id, 12);
  EXPECT_TRUE(Lists().SongGrid.At(2, 2).title.empty());
  EXPECT_EQ(app().utility().CountSongCells(), 12);
  EXPECT_EQ(Main().LabelSongListName->text().toStdString(), Lists().SongListTable[1].name + " - 1");
  EXPECT_EQ(Main().MSfilesGrid->currentIndex(), Model().index(0, 0));
}

// Placements 0 and 2 start the program again on the same folder, so the songs are added once. The
// grid is one row longer than the list, which leaves row 12 empty after the twelfth song in row
// 11.
TEST_F(SongGridWindow, SideLayoutIsOneColumnWithAnEmptyLastRow) {
  Add(Songs(1, 1, 12, "One "));
  for (uint8_t placement : {0, 2}) {
    Start([&](Settings& s) { s.PosSlist = placement; });
    SCOPED_TRACE(int(placement));
    EXPECT_EQ(Model().rowCount(), 13);
    EXPECT_EQ(Model().columnCount(), 1);
    EXPECT_EQ(Text(11, 0), "One 12");
    EXPECT_EQ(Text(12, 0), "");
  }
}

// Opening an empty list changes the number and the name but not the cells: list 3 is current while
// the grid still holds list 2's songs. Code that reads the grid therefore has to look at
// SongListEmpty, where -1 means nothing to show, and not at the number alone.
TEST_F(SongGridWindow, EmptyListLeavesTheGridAndHidesTheList) {
  Add(Songs(1, 1, 3, "One "));
  Add(Songs(100, 2, 2, "Two "));
  Start();
  Main().OpenSongList(2);
  EXPECT_EQ(Text(1, 0), "Two 2");
  Main().OpenSongList(3);
  EXPECT_EQ(Lists().SongListEmpty, -1);
  EXPECT_FALSE(Main().FrameList->isVisible());
  EXPECT_EQ(Lists().SongListNumber, 3);
  EXPECT_EQ(Text(1, 0), "Two 2");
  EXPECT_EQ(Lists().SongGrid.At(0, 0).id, 100);
  EXPECT_EQ(Main().LabelSongListName->text().toStdString(), Lists().SongListTable[3].name + " - 3");
}

// The working database with the table page that holds `text` made unreadable (its page kind
// byte no table page has); false when no table page holds it.
bool BreakTablePageHolding(const std::string& path, const std::string& text) {
  std::string bytes = ReadFileBytes(path);
  // SQLite stores its page size big-endian at bytes 16 and 17 of the file: 0x10 0x00 is 4096.
  const size_t pageSize = (size_t(uint8_t(bytes[16])) << 8) | uint8_t(bytes[17]);
  constexpr char kTableLeaf = 0x0D;
  const size_t at = bytes.find(text);
  // The first page is turned down because the file header takes its first 100 bytes, so its kind
  // byte isn't at the page's start.
  if (pageSize < 512 || at == std::string::npos || at < pageSize) return false;
  // Integer division rounds down to the page's start: with 4096-byte pages, a text at 10000 lies
  // in the page that begins at 8192.
  const size_t page = at / pageSize * pageSize;
  // Only a leaf page of a table is broken; the same text could also stand in another kind of page,
  // and damage there would not have to stop the read of the songs.
  if (bytes[page] != kTableLeaf) return false;
  bytes[page] = 0;
  WriteFileBytes(path, bytes);
  return true;
}

TEST_F(SongGridWindow, ListWhoseReadFailsHalfWayLeavesTheShownListAndSaysWhy) {
  Add(Songs(1, 1, 3, "One "));
  // Long titles spread list 2 over many pages of the table, so its read breaks off half way.
  Add(Songs(1000, 2, 400, "Two, a title long enough to fill a page of the table with few songs - "));
  Start();
  ASSERT_EQ(Text(0, 0), "One 1");
  const std::string path = JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName);
  // Song 200 of 400 lies in the middle, so rows have already been read when the damaged page is
  // met.
  ASSERT_TRUE(BreakTablePageHolding(path, "with few songs - 200"));
  // Hidden first, so that the label can only be visible below because the failed read showed it.
  Main().LabelSave->hide();
  Main().OpenSongList(2);
  // A failed read sets the same mark as an empty list. The rows read before the break are thrown
  // away: list 1's three songs stay in both the model and the grid.
  EXPECT_EQ(Lists().SongListEmpty, -1);
  EXPECT_EQ(Text(0, 0), "One 1");
  EXPECT_EQ(Text(2, 0), "One 3");
  EXPECT_EQ(Text(3, 0), "");
  EXPECT_EQ(Lists().SongGrid.At(0, 0).id, 1);
  EXPECT_EQ(app().utility().CountSongCells(), 3);
  EXPECT_TRUE(Main().LabelSave->isVisibleTo(&Main()));
  EXPECT_EQ(Main().LabelSave->text().toStdString(), "The song list could not be read: database disk image is malformed");
}

// Opening the list that is already shown does nothing, so a song added meanwhile stays out and the
// count remains 3. Whoever changes the songs has to set SongListNumber to 0 before opening the
// list again.
TEST_F(SongGridWindow, ShownListIsFilledAgainOnlyAfterTheNumberIsCleared) {
  Add(Songs(1, 1, 3, "One "));
  Start();
  Add(Songs(50, 1, 1, "Late "));
  Main().OpenSongList(1);
  EXPECT_EQ(app().utility().CountSongCells(), 3);
  Lists().SongListNumber = 0;
  Main().OpenSongList(1);
  EXPECT_EQ(app().utility().CountSongCells(), 4);
  Main().OpenSongList(43);
  EXPECT_EQ(Lists().SongListNumber, 43);
  EXPECT_EQ(Main().LabelSongListName->text().toStdString(), Lists().SongListTable[43].name + " - 43");
}

// The rows come in ID order, not in the order added: Seven, Nine, Far. The marks are set straight
// in PlayedSongs, so the underline is seen to depend on the ID alone; the type given with them
// differs from the database's.
TEST_F(SongGridWindow, PlayedSongsAreUnderlinedWhateverTheirId) {
  Add({{7, 1, "Seven", "", "", ""}, {2500000, 1, "Far", "", "", ""}, {9, 1, "Nine", "", "", ""}});
  Start([](Settings& s) { s.COloraexe = true; });
  Lists().PlayedSongs.Mark(SongCell{"Far", "", "KAR", 2500000, 0, ""});
  Lists().PlayedSongs.Mark(SongCell{"Nine", "", "KAR", 9, 0, ""});
  Lists().SongListNumber = 0;
  Main().OpenSongList(1);
  EXPECT_EQ(Lists().SongListEmpty, 0);
  EXPECT_EQ(Text(2, 0), "Far");
  const auto underlined = [&](int row) { return Model().index(row, 0).data(Qt::FontRole).value<QFont>().underline(); };
  EXPECT_FALSE(underlined(0));
  EXPECT_TRUE(underlined(1));
  EXPECT_TRUE(underlined(2));
  // The back colour comes with the marks of a started song only.
  EXPECT_FALSE(Model().index(1, 0).data(Qt::BackgroundRole).isValid());
  // MarkPlayedSongs works from the current song, so its ID has to be set first; row 1 holds song 9
  // and gets the back colour.
  Lists().CurrentSong.cell.id = 9;
  Main().MarkPlayedSongs();
  EXPECT_EQ(Model().index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(205, 205, 205));
}

// Only "Y" brings the karaoke icon, so the film with "y" has none. The CDG song has the CDG colour
// although its cell's path already points to the .mp3, because the colour follows the type.
TEST_F(SongGridWindow, CellsTakeTheirTypesColoursAndTheKaraokeIcon) {
  Add({{1, 1, "Kar", "", "", "/k.kar", "KAR", "Y"},
       {2, 1, "Graphics", "", "", "/k/song.cdg", "CDG", "N"},
       {3, 1, "Film", "", "", "/f.mp4", "MP4", "y"}});
  Start();
  EXPECT_FALSE(Model().index(0, 0).data(Qt::DecorationRole).isNull());
  EXPECT_FALSE(Model().index(2, 0).data(Qt::DecorationRole).isValid());
  EXPECT_EQ(Model().index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 180));
  EXPECT_EQ(Model().index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 160, 0));
  EXPECT_EQ(Lists().SongGrid.At(1, 0).path, "/k/song.mp3");
}

// With PushSlists on, the lists come from a cache built at start, so a song added later is missing
// even when list 43 is opened. List 43 is put together list by list, not by ID: list 1 gives 10,
// 11, 12, then list 2 gives 1, 2 and list 40 gives 20.
TEST_F(SongGridWindow, PreloadedListsShowWithoutTheDatabase) {
  Add(Songs(1, 2, 2, "Two "));
  Add(Songs(10, 1, 3, "One "));
  Add(Songs(20, 40, 1, "Forty "));
  Add(Songs(40, 0, 1, "In no list "));
  Start([](Settings& s) { s.PushSlists = true; });
  EXPECT_TRUE(Lists().ListsCache.Built);
  EXPECT_EQ(Text(2, 0), "One 3");
  Add(Songs(30, 2, 1, "Late "));
  Main().OpenSongList(43);
  // Lists 1 to 40 one after the other, as the cache held them when it was built; a song of no
  // list is not among them.
  const std::vector<int32_t> ids = {10, 11, 12, 1, 2, 20};
  ASSERT_EQ(app().utility().CountSongCells(), int32_t(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Lists().SongGrid.Songs[i].id, ids[i]) << i;
  Main().OpenSongList(4);
  EXPECT_EQ(Lists().SongListEmpty, -1);
}

TEST_F(SongGridWindow, DoubleClickOnAKaraokeCellLoadsIt) {
  const std::string path = JoinPath(home(), "song.kar");
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the program opens it.
  std::ofstream(path, std::ios::binary) << SmfBuilder(0).Track().NoteOn(0, 1, 60, 100).NoteOff(480, 1, 60).Bytes();
  Add({{5, 1, "Played", "", "", path, "KAR", "Y"}});
  Start();
  // The double-click handler takes no cell, so the current index must be set before it is called.
  Main().MSfilesGrid->setCurrentIndex(Model().index(0, 0));
  Main().MSfilesGrid_DblClick();
  EXPECT_EQ(Lists().CurrentSong.cell.id, 5);
  EXPECT_EQ(Lists().CurrentSong.kind, 1);
  const MidiEventList& events = app().midi().eventList();
  bool noteOn = false;
  // The events are counted from 1 to Count inclusive. The mask drops the channel, so 0x90 stands
  // for a note-on on any channel, and note 60 is the one written to the file above.
  for (int32_t i = 1; i <= events.Count; ++i) noteOn = noteOn || ((events.Status[size_t(i)] & 0xF0) == 0x90 && events.Data1[size_t(i)] == 60);
  EXPECT_TRUE(noteOn);
}

}  // namespace
