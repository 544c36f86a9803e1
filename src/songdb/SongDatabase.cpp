/*
 * Builds a new song database under a temporary name and gives it its real name only once it is
 * complete. Create opens the temporary file, and Fill runs the schema statements and inserts the
 * starting rows in one transaction. The database is closed before the file is renamed, and a
 * failure at any step ends with the temporary file removed.
 */
#include "songdb/SongDatabase.h"

#include <filesystem>
#include <system_error>

#include "platform/SqlDatabase.h"

namespace SongDatabase {
namespace {

// Text compares and sorts without regard to case. Columns of byte codes 0 to 255 are BLOBs,
// so every byte (0x00 and 0x80 to 0xFF too) is kept as it is. IDs are never given twice.
constexpr const char* kSchema[] = {
    R"(CREATE TABLE Songs (
      ID INTEGER PRIMARY KEY AUTOINCREMENT,
      Songlist INTEGER,
      Title TEXT COLLATE NOCASE,
      Interpreter TEXT COLLATE NOCASE,
      Author TEXT COLLATE NOCASE,
      File TEXT COLLATE NOCASE,
      Type TEXT COLLATE NOCASE,
      Karaoke TEXT COLLATE NOCASE,
      Tempo INTEGER,
      ChOff TEXT COLLATE NOCASE,
      TempoP REAL,
      Transpose INTEGER,
      Volume INTEGER,
      Media TEXT COLLATE NOCASE,
      TextFile TEXT COLLATE NOCASE,
      Ordine INTEGER,
      Extra1 TEXT COLLATE NOCASE,
      Extra2 INTEGER,
      Locators INTEGER,
      Extra3 TEXT COLLATE NOCASE,
      VolEx1 TEXT COLLATE NOCASE,
      VolEx2 TEXT COLLATE NOCASE,
      DrumEx1 BLOB,
      TrackVol BLOB, TrackOut BLOB, TrackPan BLOB, TrackRev BLOB, TrackCho BLOB,
      TrackKey BLOB, TrackTim BLOB, TrackCut BLOB, TrackAtk BLOB, TrackRel BLOB,
      TrackDec BLOB, TrackMod BLOB, TrackMDL BLOB, TrackMFQ BLOB, TrackPCG BLOB,
      TrackBANK BLOB,
      DrumEdit BLOB))",
    // The columns after EndLoc up to the 35th are carried along by the import of older
    // databases, which copies by position; LocStruct was appended after them.
    R"(CREATE TABLE Locatori (
      ID_Song INTEGER,
      Loc1 INTEGER, Loc2 INTEGER, Loc3 INTEGER, Loc4 INTEGER, Loc5 INTEGER,
      Loc6 INTEGER, Loc7 INTEGER, Loc8 INTEGER, Loc9 INTEGER, Loc10 INTEGER,
      Name1 TEXT COLLATE NOCASE, Name2 TEXT COLLATE NOCASE, Name3 TEXT COLLATE NOCASE,
      Name4 TEXT COLLATE NOCASE, Name5 TEXT COLLATE NOCASE, Name6 TEXT COLLATE NOCASE,
      Name7 TEXT COLLATE NOCASE, Name8 TEXT COLLATE NOCASE, Name9 TEXT COLLATE NOCASE,
      Name10 TEXT COLLATE NOCASE,
      StartLoc INTEGER,
      EndLoc INTEGER,
      LocEx1, LocEx2, LocEx3, LocEx4, LocEx5, LocEx6,
      LocEx7, LocEx8, LocEx9, LocEx10, LocEx11, LocEx12,
      LocStruct TEXT))",
    R"(CREATE TABLE SongList (
      Nome TEXT COLLATE NOCASE,
      ID INTEGER PRIMARY KEY,
      OPZIONI BLOB))",
    R"(CREATE TABLE SAMPLES (
      Bank INTEGER,
      Chan INTEGER,
      Vol INTEGER,
      Perc TEXT))",
    "CREATE INDEX SongsBySonglist ON Songs (Songlist)",
    "CREATE INDEX SongsByType ON Songs (Type)",
    "CREATE INDEX SongsByKaraoke ON Songs (Karaoke)",
    "CREATE INDEX LocatoriBySong ON Locatori (ID_Song)",
};

// Stop clear, melody clear, the options' order.
const platform::DbBytes kDefaultListOptions{"\xFF\xFF\xFF"};

// The tables, their indexes and the starting rows share one transaction, so a failed statement
// returns before the commit. The statements run in array order, as an index needs its table first.
bool Fill(platform::SqlDatabase& db) {
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return false;
  for (const char* statement : kSchema)
    if (!db.Execute(statement)) return false;
  for (int64_t list = 1; list <= kSongLists; ++list)
    if (!db.Execute("INSERT INTO SongList (Nome, ID, OPZIONI) VALUES (?, ?, ?)",
                    {"Song list " + std::to_string(list), list, kDefaultListOptions}))
      return false;
  // The sample rows go in before the commit, so they belong to the same transaction as the tables.
  return WriteDefaultSamples(db) && transaction.Commit();
}

}  // namespace

// Opens no transaction of its own: a failure part-way leaves the earlier rows to the caller's
// transaction, as Fill provides. It doesn't look for existing rows, so a second run would double
// them.
bool WriteDefaultSamples(platform::SqlDatabase& db) {
  for (int64_t bank = 1; bank <= kSampleBanks; ++bank)
    for (int64_t pad = 1; pad <= kSamplePads; ++pad)
      if (!db.Execute("INSERT INTO SAMPLES (Bank, Chan, Vol, Perc) VALUES (?, ?, ?, '')",
                      {bank, pad, int64_t{kSampleDefaultVolume}}))
        return false;
  return true;
}

bool Create(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (error) *error = "The file exists already.";
    return false;
  }
  // The temporary file lies in the target's folder, so the rename stays within one file system and
  // need not copy. A leftover from an interrupted run is removed first, because its tables would
  // make the CREATE TABLE statements fail.
  const std::string building = path + ".new";
  fs::remove(building, ec);
  bool made = false;
  {
    // The inner block ends the connection's life before the file is renamed or removed. When
    // opening fails, the reason comes from Open itself, which is handed the caller's pointer.
    std::unique_ptr<platform::SqlDatabase> db =
        platform::SqlDatabase::Open(building, platform::SqlDatabase::Mode::Create, error);
    if (db) {
      made = Fill(*db);
      // The reason has to be fetched here, while the connection still exists.
      if (!made && error) *error = db->LastError();
    }
  }
  if (made) {
    fs::rename(building, path, ec);
    made = !ec;
    // The message is copied before the removal below, which overwrites the same error code.
    if (!made && error) *error = ec.message();
  }
  if (!made) fs::remove(building, ec);
  return made;
}

}  // namespace SongDatabase
