/*
 * Writes test rows through one database connection, opened by the constructor and shared by the
 * inserts. Add starts from a default row, lays the caller's columns over it and passes the result
 * to Insert, which returns the new row's ID; AddLocator takes that ID to tie its row to the song.
 */
#include "support/SongRows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "songdb/SongDatabase.h"

using platform::DbBytes;
using platform::DbValue;

// A failed open is recorded as a test failure without throwing, and db_ stays null: Insert then
// returns 0 and AddLocator does nothing, while Db() needs a successful open.
SongRows::SongRows(App& app) {
  const std::string path = JoinPath(app.folders().Database(), SongDatabase::kWorkingFileName);
  std::string error;
  db_ = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &error);
  if (!db_) ADD_FAILURE() << path << ": " << error;
}

SongRows::~SongRows() = default;

// Coded(4, 1, {5, 6}) gives FF 05 06 FF; `at` plus the number of codes must not exceed `width`.
DbBytes SongRows::Coded(size_t width, size_t at, std::initializer_list<int> codes) {
  std::string bytes(width, '\xFF');
  for (int c : codes) bytes[at++] = static_cast<char>(c);
  return {bytes};
}

int32_t SongRows::Add(const Columns& columns) {
  Columns row = {{"Title", std::string("Song")}, {"Type", std::string("MID")}, {"Locators", int64_t{0}},
                 {"Extra1", Unset(4)}, {"TrackBANK", Unset(32)}, {"DrumEdit", Unset(32)}, {"DrumEx1", Unset(32)}};
  for (const char* c : {"TrackVol", "TrackOut", "TrackPan", "TrackRev", "TrackCho", "TrackKey", "TrackTim", "TrackCut",
                        "TrackAtk", "TrackRel", "TrackDec", "TrackMod", "TrackMDL", "TrackMFQ", "TrackPCG"})
    row.emplace_back(c, Unset(16));
  // A default is replaced in place, so its column is still named once in the statement; the match
  // is case-sensitive.
  for (const auto& [name, value] : columns) {
    auto it = std::find_if(row.begin(), row.end(), [&](const auto& r) { return r.first == name; });
    if (it == row.end()) row.emplace_back(name, value);
    else it->second = value;
  }
  return Insert(row);
}

int32_t SongRows::AddEmpty() { return Insert({}); }

int32_t SongRows::Insert(const Columns& columns) {
  if (!db_) return 0;
  // An empty list would build "() VALUES ()", so this row takes the table's defaults.
  if (columns.empty()) {
    EXPECT_TRUE(db_->Execute("INSERT INTO Songs DEFAULT VALUES")) << db_->LastError();
    return static_cast<int32_t>(db_->LastInsertId());
  }
  std::string names, places;
  std::vector<DbValue> values;
  // Values are bound, but names enter the SQL text as they are: Title and Type give "(Title, Type)
  // VALUES (?, ?)".
  for (const auto& [name, value] : columns) {
    names += (names.empty() ? "" : ", ") + name;
    places += places.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  EXPECT_TRUE(db_->Execute("INSERT INTO Songs (" + names + ") VALUES (" + places + ")", values)) << db_->LastError();
  return static_cast<int32_t>(db_->LastInsertId());
}

void SongRows::AddLocator(int32_t songId, const Columns& columns) {
  if (!db_) return;
  std::string names = "ID_Song", places = "?";
  std::vector<DbValue> values{int64_t{songId}};
  for (const auto& [name, value] : columns) {
    names += ", " + name;
    places += ", ?";
    values.push_back(value);
  }
  EXPECT_TRUE(db_->Execute("INSERT INTO Locatori (" + names + ") VALUES (" + places + ")", values)) << db_->LastError();
}
