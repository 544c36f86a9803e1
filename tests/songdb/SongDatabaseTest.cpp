// The song database file: a new program folder's database, its tables and what they keep, and
// the SQLite layer under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramFolder.h"
#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using platform::DbBytes;
using platform::DbValue;
using platform::SqlDatabase;

namespace {

// Creates song databases in temporary folders and checks their tables, their starting rows and how
// the SQLite layer stores, compares and rolls back. NewDatabase makes a file, OpenOrFail opens it,
// and Columns and Count read the result. OpenOrFail reports a failure and still returns the null
// pointer, so callers assert on it before using it. The tests share no state, since each has its
// own folder.
std::unique_ptr<SqlDatabase> OpenOrFail(const std::string& path) {
  std::string error;
  auto db = SqlDatabase::Open(path, SqlDatabase::Mode::Existing, &error);
  EXPECT_TRUE(db) << path << ": " << error;
  return db;
}

std::vector<std::string> Columns(SqlDatabase& db, const std::string& table) {
  std::vector<std::string> names;
  auto rows = db.Query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
  if (!rows) return names;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) names.push_back(platform::DbText(rows->Field(0)));
  return names;
}

// A failed query gives -1, which can't be confused with the 0 of an empty table.
int64_t Count(SqlDatabase& db, const std::string& sql) {
  const auto n = db.Scalar(sql);
  return n ? platform::DbInt(*n) : -1;
}

// Returns the path even if creation failed: a fatal assertion is not possible in a function that
// returns a value. The open that follows then fails as well.
std::string NewDatabase(const TempFolder& folder) {
  const std::string path = folder.file("songs.ro6pro");
  std::string error;
  EXPECT_TRUE(SongDatabase::Create(path, &error)) << error;
  return path;
}

}  // namespace

// Prepare on a folder that doesn't exist yet has to leave a complete database: the exact column
// lists of three tables, and the starting rows.
TEST(SongDatabaseFile, ANewProgramFolderGetsADatabaseWithItsTablesAndRows) {
  TempFolder home;
  const ProgramFolders folders(home.file("lyravox"));
  ASSERT_TRUE(folders.Prepare());
  const std::string path = JoinPath(folders.Database(), SongDatabase::kWorkingFileName);
  auto db = OpenOrFail(path);
  ASSERT_TRUE(db);

  const std::vector<std::string> songs(SongDatabase::kSongColumns.begin(), SongDatabase::kSongColumns.end());
  EXPECT_EQ(Columns(*db, "Songs"), songs);
  EXPECT_EQ(Columns(*db, "SongList"), (std::vector<std::string>{"Nome", "ID", "OPZIONI"}));
  EXPECT_EQ(Columns(*db, "SAMPLES"), (std::vector<std::string>{"Bank", "Chan", "Vol", "Perc"}));
  const std::vector<std::string> locators = Columns(*db, "Locatori");
  EXPECT_GE(locators.size(), 35u) << "older databases' locator rows are copied by position, 35 columns";
  // Locatori is checked by name and minimum width and not by its full list, so further columns may
  // be added. The names built here are ID_Song, Loc1 to Loc10, Name1 to Name10 and the last three.
  std::vector<std::string> named = {"ID_Song"};
  for (const char* prefix : {"Loc", "Name"})
    for (int n = 1; n <= 10; ++n) named.push_back(prefix + std::to_string(n));
  for (const char* name : {"StartLoc", "EndLoc", "LocStruct"}) named.emplace_back(name);
  for (const std::string& name : named)
    EXPECT_NE(std::find(locators.begin(), locators.end(), name), locators.end()) << name;

  EXPECT_EQ(Count(*db, "SELECT count(*) FROM SongList"), 40);
  // One number for both ends: 1 * 100 + 40 = 140 means the IDs run from 1 to 40.
  EXPECT_EQ(Count(*db, "SELECT min(ID) * 100 + max(ID) FROM SongList"), 140);
  EXPECT_EQ(Count(*db, "SELECT count(*) FROM SAMPLES"), 100);
  EXPECT_EQ(Count(*db, "SELECT count(*) FROM Songs"), 0);

  // Only a new folder gets one: a database gone missing later is asked for instead.
  db.reset();
  fs::remove(path);
  // The folder exists now, so Prepare succeeds without creating a database. An empty one made here
  // would hide that the user's songs are gone.
  ASSERT_TRUE(folders.Prepare());
  EXPECT_FALSE(fs::exists(path));
  // The path names the folder itself, where no database file can be created. The null pointer
  // shows that a caller may do without the error text.
  EXPECT_FALSE(SongDatabase::Create(JoinPath(folders.Database(), "."), nullptr));
}

TEST(SongDatabaseFile, KeepsEveryByteCompareTextWithoutCaseAndNeverReusesAnId) {
  TempFolder folder;
  auto db = OpenOrFail(NewDatabase(folder));
  ASSERT_TRUE(db);
  // The 256 bytes begin with a zero byte, so a layer that treated the value as a C string would
  // give back nothing.
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  // The length is passed because the literal starts with a zero byte; without it the string would
  // be empty.
  const std::string sixteen("\x00\x01\x7F\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xC3\xFF\xFE\x00\xFF", 16);
  ASSERT_TRUE(db->Execute("INSERT INTO Songs (Songlist, Title, Type, Karaoke, DrumEdit, TrackVol) VALUES (?, ?, ?, ?, ?, ?)",
                          {int64_t{1}, std::string("Caf\xC3\xA9 Song"), std::string("kar"), std::string("y"),
                           DbBytes{allBytes}, DbBytes{sixteen}}));
  ASSERT_TRUE(db->Execute("INSERT INTO Songs (Songlist, Title) VALUES (1, 'b side')"));
  ASSERT_TRUE(db->Execute("INSERT INTO Songs (Songlist, Title) VALUES (1, 'A side')"));

  // The result is read straight away, without MoveFirst: a fresh query already stands on its first
  // row.
  auto row = db->Query("SELECT DrumEdit, TrackVol, Title FROM Songs WHERE ID = 1");
  ASSERT_TRUE(row);
  EXPECT_EQ(platform::DbText(row->Field("DrumEdit")), allBytes);
  EXPECT_EQ(platform::DbText(row->Field("trackvol")), sixteen) << "fields by name, any case";
  EXPECT_EQ(platform::DbText(row->Field(2)), "Caf\xC3\xA9 Song");

  EXPECT_EQ(Count(*db, "SELECT count(*) FROM Songs WHERE Type IN ('KAR') AND Karaoke = 'Y'"), 1);
  // The row holds a small accented e, the query a capital one. SQLite's built-in NOCASE folds just
  // the ASCII letters, so this match needs more than that.
  EXPECT_EQ(Count(*db, "SELECT ID FROM Songs WHERE Title = 'CAF\xC3\x89 SONG'"), 1) << "accented capitals too";
  auto sorted = db->Query("SELECT Title FROM Songs WHERE ID > 1 ORDER BY Title");
  ASSERT_TRUE(sorted);
  EXPECT_EQ(platform::DbText(sorted->Field(0)), "A side") << "capitals do not sort first";

  // Removes the highest ID. Without AUTOINCREMENT SQLite would take the highest remaining ID plus
  // one and hand out 3 again. Locator rows refer to a song by its ID, so a new song could then
  // pick up a deleted song's locators.
  ASSERT_TRUE(db->Execute("DELETE FROM Songs WHERE ID = 3"));
  ASSERT_TRUE(db->Execute("INSERT INTO Songs (Title) VALUES ('new')"));
  EXPECT_EQ(db->LastInsertId(), 4);
}

TEST(SqlLayer, ValuesAreBoundNeverRunAsSql) {
  TempFolder folder;
  auto db = OpenOrFail(NewDatabase(folder));
  ASSERT_TRUE(db);
  // Pasted into the statement, this text would end the literal and drop the table. As a bound
  // value it is just a title, stored and found again unchanged.
  const std::string hostile = "x'); DROP TABLE Songs; --";
  ASSERT_TRUE(db->Execute("INSERT INTO Songs (Title) VALUES (?)", {hostile}));
  EXPECT_EQ(Count(*db, "SELECT count(*) FROM Songs"), 1);
  auto row = db->Query("SELECT Title FROM Songs WHERE Title = ?", {hostile});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->RecordCount(), 1);
}

TEST(SqlLayer, ATransactionWithoutCommitLeavesEverythingAsItWas) {
  TempFolder folder;
  auto db = OpenOrFail(NewDatabase(folder));
  ASSERT_TRUE(db);
  {
    // The block ends without a commit, so the destructor rolls back and the 100 deleted rows
    // return.
    SqlDatabase::Transaction transaction(*db);
    ASSERT_TRUE(transaction.Started());
    ASSERT_TRUE(db->Execute("DELETE FROM SAMPLES"));
    EXPECT_FALSE(db->Execute("INSERT INTO NoSuchTable VALUES (1)"));
  }
  // The rollback runs after the failed insert. It must not replace the stored message, or the
  // caller would lose the real reason.
  EXPECT_NE(db->LastError().find("NoSuchTable"), std::string::npos) << "the failure's own reason stays: "
                                                                     << db->LastError();
  EXPECT_EQ(Count(*db, "SELECT count(*) FROM SAMPLES"), 100);
}

TEST(SqlLayer, OpeningAndCompacting) {
  TempFolder folder;
  const std::string path = NewDatabase(folder);
  struct Case {
    const char* name;
    std::string bytes;  // written to the file; empty: no file
  };
  // SQLite's default open would create the missing file, so Existing has to rule that out. It also
  // doesn't read a file's header until first use, so Open must touch the content to notice that
  // the second file is no database.
  const Case bad[] = {{"missing", ""}, {"not a database", "This is a text file, not a database at all."}};
  for (const Case& c : bad) {
    const std::string file = folder.file(std::string(c.name) + ".ro6pro");
    if (!c.bytes.empty()) WriteFileBytes(file, c.bytes);
    std::string error;
    EXPECT_FALSE(SqlDatabase::Open(file, SqlDatabase::Mode::Existing, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  auto db = OpenOrFail(path);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->Execute("INSERT INTO Songs (Title) VALUES ('kept')"));
  const std::string copy = folder.file("copy.ro6pro");
  ASSERT_TRUE(db->CompactInto(copy)) << db->LastError();
  // The copy from the first call is there now, so the same call has to fail and not write over it.
  EXPECT_FALSE(db->CompactInto(copy)) << "the target must not exist yet";
  auto copied = OpenOrFail(copy);
  ASSERT_TRUE(copied);
  EXPECT_EQ(Count(*copied, "SELECT count(*) FROM Songs WHERE Title = 'kept'"), 1);
  // The starting rows are copied along with the added song, so the compacted file can be used as a
  // full database.
  EXPECT_EQ(Count(*copied, "SELECT count(*) FROM SongList"), 40);
}
