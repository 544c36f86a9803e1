// Booking the next song: the cell after the selection in both grid layouts, "STOP" at the end
// of the list, the random choice, the booking by hand with its pre-load and its refusal during a
// cross-fade, and the booking that follows a song started from the grid.
#include <gtest/gtest.h>

#include <QLabel>
#include <fstream>
#include <random>

#include "audio/CrossfadeState.h"
#include "app/App.h"
#include "app/SongLoaders.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/SqlDatabase.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongSettings.h"
#include "support/AppFixture.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"

namespace {

using booking::GridCell;

// The next cell is one row down, or the top of the next column after the last row: with 10 rows,
// (9, 2) leads to (0, 3). A selection below the rows per column, such as row 12 of 10, leads
// nowhere even though more columns follow.
TEST(BookingChoice, CellAfterTheSelection) {
  const struct {
    const char* name;
    GridCell selection;
    int32_t rows, columns;
    std::optional<GridCell> booked;
  } cases[] = {
      {"down the column", {3, 1}, 10, 5, GridCell{4, 1}},
      {"bottom of a column to the next", {9, 2}, 10, 5, GridCell{0, 3}},
      {"last cell of the last column", {9, 4}, 10, 5, std::nullopt},
      {"side layout, last row", {12, 0}, 13, 1, std::nullopt},
      {"side layout, middle", {5, 0}, 13, 1, GridCell{6, 0}},
      {"selection below the rows per column", {12, 0}, 10, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(booking::CellAfter(c.selection, c.rows, c.columns), c.booked);
  }
}

TEST(BookingChoice, RandomCellCountsColumnByColumn) {
  // A list without songs gives cell (0, 0) and not a failure. The generator lives on the heap only
  // until the end of this statement, which is long enough for the reference RandomCell takes.
  EXPECT_EQ(booking::RandomCell(*std::make_unique<std::mt19937>(7), 0, 10), (GridCell{0, 0}));
  // Both generators start from the same seed, so the copy foretells each draw of the other. This
  // holds only while RandomCell makes exactly one such draw per call.
  std::mt19937 random(11), copy(11);
  for (int draw = 0; draw < 50; ++draw) {
    // 37 songs have the indexes 0 to 36. With 10 rows to a column, index 36 is row 6 of column 3.
    const int32_t i = std::uniform_int_distribution<int32_t>(0, 36)(copy);
    EXPECT_EQ(booking::RandomCell(random, 37, 10), (GridCell{i % 10, i / 10}));
  }
}

// Types are recognised in either case. A type that is not known, and the empty one, give 0.
TEST(BookingChoice, KindOfEveryBookedType) {
  const struct {
    const char* type;
    uint8_t kind;
  } cases[] = {{"MID", 1}, {"kar", 1}, {"MGV", 1}, {"mp3", 2}, {"CDG", 2}, {"WAV", 2}, {"AGV", 2}, {"MPG", 3},
               {"avi", 3}, {"FLV", 3}, {"MP4", 3}, {"WMV", 3}, {"TXT", 4}, {"RTF", 4}, {"bmp", 4}, {"JPG", 4},
               {"GIF", 4}, {"OGG", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(SongLoaders::SongKindOf(c.type), c.kind) << c.type;
}

// Songs `first` to `last` of list 1, IDs and titles numbered alike.
std::vector<SongRowFields> Songs(int first, int last) {
  std::vector<SongRowFields> songs;
  // All songs share one path, so the tests tell them apart by ID and title; the file is not there
  // to be played.
  for (int i = first; i <= last; ++i) songs.push_back({i, 1, "Song " + std::to_string(i), "", "", "/songs/x.kar", "KAR", "Y", i});
  return songs;
}

struct SequentialCase {
  const char* name;
  GridCell selection;
  const char* shown;   // the next-song label
  int32_t bookedId;    // 0: nothing booked
  GridCell gridAfter;  // the grid's current cell afterwards
};

// Add writes songs straight into the database file and Start then runs the program anew on it, so
// songs have to be added before the Start that is to show them. Select and Current work on the
// grid's current cell, from which the next song is counted.
class Booking : public AppFixture {
 protected:
  // Add opens the database only if it exists, so the folders and their files must be in place
  // before the first test step.
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }
  void Add(const std::vector<SongRowFields>& songs) {
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(InsertSongs(*db, songs));
  }
  void Start(const std::function<void(Settings&)>& change = [](Settings&) {}) {
    // The change comes after the two defaults, so a test can override them, as the one that turns
    // AutoNext off does. Saving comes before Restart because the new run takes its settings from
    // what was saved.
    SaveSettings([&](Settings& s) {
      s.AutoNext = true;
      s.Autostart = 0;
      change(s);
    });
    Restart();
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  Mainw& Main() { return app().mainw(); }
  PlaylistState& Lists() { return app().playlist(); }
  void Select(int row, int column) { Main().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(row, column)); }
  GridCell Current() {
    const QModelIndex at = Main().MSfilesGrid->currentIndex();
    return {at.row(), at.column()};
  }
  std::string Shown() { return Main().labelTitleNext->text().toStdString(); }
  // Booking also moves the grid's current cell, so every case selects its own start and checks
  // where the selection ends.
  void CheckSequential(const SequentialCase& c) {
    SCOPED_TRACE(c.name);
    Select(c.selection.row, c.selection.column);
    Main().BookFollowingSong();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Lists().NextSong.cell.id, c.bookedId);
    EXPECT_EQ(booking::HasBooking(Lists()), c.bookedId != 0);
    EXPECT_EQ(Current(), c.gridAfter);
  }
};

TEST_F(Booking, SequentialInTheBottomLayout) {
  Add(Songs(1, 12));  // five rows to a column: columns of 5, 5 and 2 songs
  Start([](Settings& s) { s.PosSlist = 1; s.RowsSlist = 5; });
  // 12 songs at five rows to a column need three columns, the last with three empty cells.
  ASSERT_EQ(SongModelOf(app()).columnCount(), 3);
  // Song 11 is at row 0 of column 2, since 2 * 5 + 0 + 1 = 11. After song 12 the selection still
  // moves on to the empty cell (2, 2); from (4, 2) there is no next cell and it stays.
  const SequentialCase cases[] = {
      {"down the column", {0, 0}, "Song 2", 2, {1, 0}},
      {"bottom to the next column", {4, 1}, "Song 11", 11, {0, 2}},
      {"after the last song: its empty cell", {1, 2}, "STOP", 0, {2, 2}},
      {"after the last cell of the last column", {4, 2}, "STOP", 0, {4, 2}},
  };
  for (const SequentialCase& c : cases) CheckSequential(c);
  EXPECT_EQ(Lists().NextSong.kind, 0);
}

TEST_F(Booking, SequentialInTheSideLayouts) {
  Add(Songs(1, 3));
  // Both side placements give a single column. Three songs leave an empty fourth row, which the
  // selection reaches after the last song and then does not leave.
  for (uint8_t placement : {0, 2}) {
    SCOPED_TRACE(int(placement));
    Start([&](Settings& s) { s.PosSlist = placement; });
    const SequentialCase cases[] = {
        {"middle", {1, 0}, "Song 3", 3, {2, 0}},
        {"last song", {2, 0}, "STOP", 0, {3, 0}},
        {"last row", {3, 0}, "STOP", 0, {3, 0}},
    };
    for (const SequentialCase& c : cases) CheckSequential(c);
  }
}

TEST_F(Booking, NothingIsBookedWhenAutomaticBookingIsOffOrTheListStops) {
  Add(Songs(1, 3));
  Start([](Settings& s) { s.AutoNext = false; });
  Select(0, 0);
  Main().BookFollowingSong();
  EXPECT_EQ(Shown(), "STOP");
  EXPECT_FALSE(booking::HasBooking(Lists()));

  // This new run has AutoNext on again, so the list's own stop mark is what prevents the booking.
  Start();
  Lists().SongListTable[Lists().SongListNumber].stopAtEnd = true;
  Select(0, 0);
  Main().BookNextFromList();
  EXPECT_EQ(Shown(), "STOP");
  EXPECT_EQ(app().songSettings().TakeOver, 0);
  Lists().SongListTable[Lists().SongListNumber].stopAtEnd = false;
  // No new selection is made here. "Song 2" can follow only because the refused booking left the
  // current cell on the first row.
  Main().BookNextFromList();
  EXPECT_EQ(Shown(), "Song 2");
  EXPECT_EQ(Lists().NextSong.kind, 1);
  EXPECT_EQ(app().songSettings().TakeOver, -1);
}

TEST_F(Booking, RandomChoiceStaysInTheListAndCanBookThePlayingSong) {
  Start([](Settings& s) { s.NextRNDM = true; });
  Main().BookFollowingSong();
  EXPECT_EQ(Shown(), "STOP");  // an empty list: cell (0, 0), which holds no song

  Add(Songs(1, 1));
  Start([](Settings& s) { s.NextRNDM = true; });
  Select(0, 0);
  Main().BookFollowingSong();
  // With one song in the list the draw can only give the selected song itself, and it is booked
  // all the same.
  EXPECT_EQ(Lists().NextSong.cell.id, 1);

  Add(Songs(2, 12));
  Start([](Settings& s) { s.NextRNDM = true; s.PosSlist = 1; s.RowsSlist = 5; });
  // The grid has 15 cells for 12 songs. Repeated draws check that none of the three empty ones is
  // hit and that the current cell follows the booking each time.
  for (int draw = 0; draw < 20; ++draw) {
    Main().BookFollowingSong();
    const int32_t id = Lists().NextSong.cell.id;
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 12);
    EXPECT_EQ(Lists().SongGrid.At(Current().row, Current().column).id, id);
  }
}

TEST_F(Booking, BookingByHandTakesTheCurrentCellAndPreloadsAnAudioSong) {
  const std::string wav = JoinPath(home(), "next.wav");
  WriteConstantWav(wav, 4410, 0.1f);
  Add(Songs(1, 1));
  // The audio song is second in the list, so it stands at row 1 below the karaoke song.
  Add({{2, 1, "Audio", "", "", wav, "WAV", "N", 2}});
  for (bool preload : {false, true}) {
    SCOPED_TRACE(preload);
    Start([&](Settings& s) { s.PreloadA = preload; });
    // 0 books the grid's current cell, -1 the media explorer's file.
    int16_t fromMediaExplorer = 0;
    Select(1, 0);
    Main().PrenotaSong(fromMediaExplorer);
    EXPECT_EQ(Shown(), "Audio");
    EXPECT_EQ(Lists().NextSong.kind, 2);
    EXPECT_EQ(Main().LabelType[1]->text(), "WAV") << "the booked song's badge follows the booking";
    AudioSongState& a = app().audioState();
    EXPECT_EQ(a.NextAudioPreloaded, preload ? -1 : 0);
    EXPECT_EQ(a.PreloadedPath, preload ? wav : "");
    // There are two decks, 0 and 1, so 1 - ActiveDeck is the one not in use; the song is
    // pre-loaded there. Without pre-loading no deck is named, which is -1.
    EXPECT_EQ(a.PreloadedDeck, preload ? 1 - a.ActiveDeck : -1);
  }

  // The media explorer's file instead of the grid's cell.
  Lists().MediaExplorerFile = SongCell{"From the explorer", "/media/a.mid", "MID", 0, 0, ""};
  int16_t fromMediaExplorer = -1;
  Main().PrenotaSong(fromMediaExplorer);
  EXPECT_EQ(Shown(), "From the explorer");
  EXPECT_EQ(Lists().NextSong.kind, 1);
  EXPECT_EQ(Main().LabelType[1]->text(), "MID");

  // An empty cell is booked as it is: the label is empty and nothing follows.
  fromMediaExplorer = 0;
  // Two songs fill rows 0 and 1, so row 2 is empty.
  Select(2, 0);
  Main().PrenotaSong(fromMediaExplorer);
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(booking::HasBooking(Lists()));
}

TEST_F(Booking, BookingByHandIsRefusedDuringACrossfade) {
  const std::string wav = JoinPath(home(), "next.wav");
  WriteConstantWav(wav, 4410, 0.1f);
  Add(Songs(1, 1));
  Add({{2, 1, "Audio", "", "", wav, "WAV", "N", 2}});
  Start([](Settings& s) { s.PreloadA = true; });
  Select(0, 0);
  Main().BookFollowingSong();
  ASSERT_EQ(Shown(), "Audio");
  app().crossfade().MixingActive.Set();
  // The automatic booking moved the selection to the audio song. Going back to the first row makes
  // sure that a booking by hand, if it were accepted, would change the label and the ID.
  Select(0, 0);
  int16_t fromMediaExplorer = 0;
  Main().PrenotaSong(fromMediaExplorer);
  EXPECT_EQ(Shown(), "Audio");
  EXPECT_EQ(Lists().NextSong.cell.id, 2);
  EXPECT_EQ(Lists().NextSong.kind, 2);
  // PreloadA is on, yet neither the automatic booking nor the refused one by hand has pre-loaded
  // the audio song.
  EXPECT_EQ(app().audioState().NextAudioPreloaded, 0);
}

// The booking is the next song's kind and ID, not its title: a song called "STOP" is booked.
TEST_F(Booking, SongTitledStopIsBookedAfterAGridStart) {
  const std::string first = JoinPath(home(), "first.kar");
  const std::string stop = JoinPath(home(), "stop.kar");
  // Both songs are started here, so unlike those from Songs they need real files with a note in
  // them.
  for (const std::string& path : {first, stop})
    std::ofstream(path, std::ios::binary) << SmfBuilder(0).Track().NoteOn(0, 1, 60, 100).NoteOff(480, 1, 60).Bytes();
  Add({{1, 1, "First", "Singer", "", first, "KAR", "Y", 1}, {2, 1, "STOP", "Band", "", stop, "KAR", "Y", 2}});
  Start();
  Select(0, 0);
  Main().MSfilesGrid_DblClick();
  EXPECT_EQ(Lists().CurrentSong.cell.id, 1);
  // The label shows the title of the second song here; the checks on kind and path tell it from an
  // empty booking.
  EXPECT_EQ(Shown(), "STOP");
  EXPECT_TRUE(booking::HasBooking(Lists()));
  EXPECT_EQ(Lists().NextSong.cell.path, stop);
  EXPECT_EQ(Lists().NextSong.kind, 1);
  EXPECT_EQ(Main().LabelInterpreter2->text(), "Band");
  EXPECT_EQ(Current(), (GridCell{1, 0}));

  // The booked song plays through the loader of its kind, and the grid books on after it.
  Main().MSfilesGrid_DblClick();
  // The first start left the current cell on the booked song, so the same double click now plays
  // that one.
  EXPECT_EQ(Lists().CurrentSong.cell.title, "STOP");
  EXPECT_EQ(app().midi().eventList().Count > 0, true);
  EXPECT_FALSE(booking::HasBooking(Lists()));
  // The same word now means the end of the list: song 2 was the last one and nothing is booked.
  EXPECT_EQ(Shown(), "STOP");
  EXPECT_EQ(Main().LabelInterpreter2->text(), "");  // nothing of the last booking stays shown
}

}  // namespace
