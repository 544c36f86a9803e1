// The working database as the program uses it: the song-list names and options, the
// statistics of the database window and the reset of the sample banks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "mainwindow/Mainw.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"
#include "support/Failures.h"

using platform::DbBytes;
using platform::SqlDatabase;

// Checks the working database by changing it through the program's own calls and then reading it
// back over a separate connection, or the other way round. Most tests share two stores, the
// SongList table in the file and SongListTable in memory: SaveSongListName carries the names and
// options from memory to rows, and AddSongListName brings them back. The sample tests spoil table
// SAMPLES first so that a reset has something to repair. The fixture's constructor installs the
// program folders before a test body asks for the database's path.
class WorkingDatabase : public AppFixture {
 protected:
  WorkingDatabase() { InstallProgramFolders(); }
  std::string Path() { return JoinPath(app().folders().Database(), SongDatabase::kWorkingFileName); }
  // Each call opens a connection of its own and gives it to the caller. In a statement such as
  // Db()->Execute(...) the temporary owner closes it when the statement ends, so no handle stays
  // behind.
  std::unique_ptr<SqlDatabase> Db() {
    std::string error;
    auto db = SqlDatabase::Open(Path(), SqlDatabase::Mode::Existing, &error);
    EXPECT_TRUE(db) << error;
    return db;
  }
  // Every row of SongList as name, ID and the options' bytes.
  std::vector<std::vector<std::string>> ListRows() {
    std::vector<std::vector<std::string>> rows;
    auto db = Db();
    // Sorting by ID lets the tests find list n at index n - 1. The columns are then taken by
    // position, so the order of the table's columns matters here.
    auto r = db->Query("SELECT * FROM SongList ORDER BY ID");
    for (r->MoveFirst(); !r->Eof(); r->MoveNext())
      rows.push_back({platform::DbText(r->Field(0)), platform::DbText(r->Field(1)), platform::DbText(r->Field(2))});
    return rows;
  }
  // The index is the list's number itself: 1 to 40 are the lists with rows in SongList, while 0
  // and 41 to 44 have names of their own without a row.
  SongListEntry& List(int n) { return app().playlist().SongListTable[static_cast<size_t>(n)]; }
};

TEST_F(WorkingDatabase, SongListNamesAndOptionsMakeTheRoundTrip) {
  struct Case {
    int list;
    std::string name;
    bool stop, melody;
    uint8_t order;
    std::string stored;  // the options as the row holds them
  };
  // The options take three bytes: stop and melody are 01 when on and FF when off, then comes the
  // order, whose 0 is also written as FF. List 2 with stop off, melody on and order 11 thus gives
  // FF 01 0B. The quotes in the first two names would break an SQL text that pasted them in
  // unescaped.
  const std::vector<Case> cases = {
      {1, "Rock 'n' roll", true, false, 0, "\x01\xFF\xFF"},
      {2, "The \"best\" of", false, true, 11, std::string("\xFF\x01\x0B", 3)},
      {3, "As in options, twice", true, true, 12, std::string("\x01\x01\x0C", 3)},
      {10, "Queue renamed", false, false, 1, std::string("\xFF\xFF\x01", 3)},
      {40, "Caf\xC3\xA9", false, false, 10, std::string("\xFF\xFF\x0A", 3)},
  };
  for (const Case& c : cases) List(c.list) = {c.name, c.stop, c.melody, c.order};
  ASSERT_TRUE(DataBaseW::SaveSongListName(app()));
  EXPECT_EQ(List(10).name, "Song list TEMP") << "the queue's name is the fixed one whatever is stored";

  const auto rows = ListRows();
  // The checks below index the rows up to list 40, so a wrong count has to end the test here.
  ASSERT_EQ(rows.size(), 40u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows[static_cast<size_t>(c.list - 1)][0], c.name) << "stored as typed";
    EXPECT_EQ(rows[static_cast<size_t>(c.list - 1)][2], c.stored);
  }

  // Emptying the table in memory makes sure that what is compared next was read back and is not
  // left over from the assignments above.
  app().playlist().SongListTable = {};
  DataBaseW::AddSongListName(app());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SongListEntry& read = List(c.list);
    EXPECT_EQ(read.name, c.list == 10 ? "Song list TEMP" : c.name);
    EXPECT_EQ(read.stopAtEnd, c.stop);
    EXPECT_EQ(read.melody, c.melody);
    EXPECT_EQ(read.order, c.order);
  }
  EXPECT_EQ(List(0).name, "No song list open");
  EXPECT_EQ(List(41).name, "Song Folder list 1 - F11");
  EXPECT_EQ(List(42).name, "Song Folder list 2 - F12");
  EXPECT_EQ(List(43).name, "The entire database");
  EXPECT_EQ(List(44).name, "Demo Songs");
}

TEST_F(WorkingDatabase, AnEmptyStoredNameKeepsTheNameInMemory) {
  ASSERT_TRUE(Db()->Execute("UPDATE SongList SET Nome = '' WHERE ID = 5"));
  // The options are read as three bytes, so a single byte is too short to use even though its
  // value would be a valid stop flag.
  ASSERT_TRUE(Db()->Execute("UPDATE SongList SET Nome = NULL, OPZIONI = ? WHERE ID = 6", {DbBytes{"\x01"}}));
  // Memory gets its names after the rows were emptied, with texts the database does not hold, so a
  // name that survives the load can only be the one set here.
  List(5).name = "from the other database";
  List(6) = {"kept too", true, true, 7};
  DataBaseW::AddSongListName(app());
  EXPECT_EQ(List(5).name, "from the other database");
  EXPECT_EQ(List(6).name, "kept too");
  EXPECT_TRUE(List(6).stopAtEnd && List(6).melody && List(6).order == 7) << "options too short to read stay";
  EXPECT_EQ(List(7).name, "Song list 7");
}

// Run as an unprivileged user in a child process, where a read-only file refuses writes: each
// write of several rows is refused whole, and the user is told.
TEST_F(WorkingDatabase, AReadOnlyDatabaseRefusesAWriteWholeAndSaysSo) {
  app().mainwData1().SetDatabaseName(Path());
  // A reset gives every channel volume 100. With 40 stored beforehand, a reset that got through
  // even partly would show in the comparison at the end.
  ASSERT_TRUE(Db()->Execute("UPDATE SAMPLES SET Vol = 40 WHERE Chan = 3"));
  struct Case {
    const char* name;
    std::function<bool()> write;
    const char* told;
  };
  const Case cases[] = {
      {"song lists",
       [&] {
         for (int n = 1; n <= 40; ++n) List(n).name = "renamed " + std::to_string(n);
         return DataBaseW::SaveSongListName(app());
       },
       "The song lists could not be saved: "},
      {"sample reset", [&] { return app().utility().ResetSampleBanks(); }, "The sample banks could not be reset: "},
  };
  // Both tables are read whole and in a fixed order, so two snapshots are equal only if every row
  // and column is. The connection closes on return, before the file's mode is changed.
  const auto snapshot = [&] {
    auto db = Db();
    auto lists = db->Query("SELECT * FROM SongList ORDER BY ID");
    auto samples = db->Query("SELECT * FROM SAMPLES ORDER BY Bank, Chan");
    return std::make_pair(lists->Rows(), samples->Rows());
  };
  const auto before = snapshot();
  ::chmod(Path().c_str(), 0444);
  // The other user must be able to enter each folder on the way to the file. The path loses its
  // last part on every pass, /a/b then /a, and the loop ends once nothing is left.
  for (std::string p = app().folders().Database(); p.size() > 1; p = p.substr(0, p.rfind('/'))) ::chmod(p.c_str(), 0755);
  for (const Case& c : cases) {
    // No connection crosses into the child: it opens its own, as the read-only user.
    app().mainwData1().Close();
    // The child's result comes back as one bool, so the three conditions are joined: the write
    // reported failure, a dialog was shown, and the last dialog starts with the expected text.
    // Only the start is compared, because the reason that follows it varies.
    const bool refused = RunWithReadOnlyFolder(app().folders().Database(), [&] {
      const bool written = c.write();
      const auto& shown = dialogs().shown();
      return !written && !shown.empty() && shown.back().text.rfind(c.told, 0) == 0;
    });
    EXPECT_TRUE(refused) << c.name;
  }
  ::chmod(Path().c_str(), 0644);
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(WorkingDatabase, StatisticsCountTheSongsByKind) {
  DataBaseW& window = app().dataBaseW();
  EXPECT_EQ(window.LabeldbTOTAL->text().toStdString(), "Total : 0");
  EXPECT_EQ(window.LabelOthersInfo->text().toStdString(),
            "KARAOKE:0 - Midi Songs:0 - Audio Songs:0 - Video Songs:0 - TEXT Songs:0");

  // Ten songs: MGV, CDG, AGV and pictures count only in the total (and as karaoke when so
  // marked); a type in lower case counts as its upper case.
  const std::vector<std::pair<std::string, std::string>> songs = {
      {"KAR", "Y"}, {"mid", "N"}, {"MGV", "Y"}, {"CDG", "Y"}, {"MP3", "N"},
      {"wav", "N"}, {"MP4", "N"}, {"AVI", "N"}, {"TXT", "N"}, {"JPG", "N"},
  };
  // The kinds overlap. KAR counts as karaoke and as MIDI, MGV and CDG only as karaoke, and JPG in
  // no kind at all, so it is by chance that 3 + 2 + 2 + 2 + 1 also makes 10.
  auto db = Db();
  for (const auto& [type, karaoke] : songs)
    ASSERT_TRUE(db->Execute("INSERT INTO Songs (Songlist, Type, Karaoke) VALUES (1, ?, ?)", {type, karaoke}));
  app().dbWindowOptions().displayName = "Friday.ro6pro";
  window.ShowDatabaseStats();
  EXPECT_EQ(window.LabeldbTOTAL->text().toStdString(), "Total : 10");
  EXPECT_EQ(window.LabelOthersInfo->text().toStdString(),
            "KARAOKE:3 - Midi Songs:2 - Audio Songs:2 - Video Songs:2 - TEXT Songs:1");
  EXPECT_EQ(window.LabelDBName->text().toStdString(), "Friday.ro6pro");
}

TEST_F(WorkingDatabase, SampleResetGivesTheHundredDefaultRows) {
  app().mainwData1().SetDatabaseName(Path());
  auto db = Db();
  // The three statements leave rows missing, rows changed and one row too many in bank 11. The
  // reset has to insert, restore and delete to end at exactly 100 rows.
  ASSERT_TRUE(db->Execute("DELETE FROM SAMPLES WHERE Bank > 5"));
  ASSERT_TRUE(db->Execute("UPDATE SAMPLES SET Vol = 40, Perc = '/songs/clap.wav' WHERE Chan = 3"));
  ASSERT_TRUE(db->Execute("INSERT INTO SAMPLES VALUES (11, 1, 100, '')"));
  ASSERT_TRUE(app().utility().ResetSampleBanks());
  auto rows = db->Query("SELECT Bank, Chan, Vol, Perc FROM SAMPLES ORDER BY Bank, Chan");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->RecordCount(), 100);
  int n = 0;
  // The sorted rows run through ten banks of ten channels, both counted from 1: row 0 is bank 1
  // channel 1, row 37 is bank 4 channel 8 and row 99 is bank 10 channel 10.
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext(), ++n) {
    EXPECT_EQ(platform::DbInt(rows->Field(0)), n / 10 + 1);
    EXPECT_EQ(platform::DbInt(rows->Field(1)), n % 10 + 1);
    EXPECT_EQ(platform::DbInt(rows->Field(2)), 100);
    EXPECT_EQ(platform::DbText(rows->Field(3)), "");
  }
}

TEST_F(WorkingDatabase, TheMainWindowShowsListZeroAndKeepsTheDatabaseOpen) {
  EXPECT_EQ(app().mainw().LabelSongListName->text().toStdString(), "No song list open");
  EXPECT_EQ(app().mainwData1().DatabaseName(), Path());
  EXPECT_TRUE(app().mainwData1().Database());
  EXPECT_EQ(app().dataBaseWData1().DatabaseName(), Path());
  EXPECT_EQ(List(0).name, "No song list open");
  EXPECT_EQ(List(3).name, "Song list 3") << "read from the database at start";
}
