#include "StoredSong.h"

#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongDatabase.h"
#include "support/SmfBuilder.h"

using platform::DbBytes;
using platform::DbValue;

StoredSong::StoredSong(LayerChange change) : SongFixture(std::move(change)) {
  S().Autostart = 0;
  app().mainw();
  const std::string path = JoinPath(app().folders().Database(), SongDatabase::kWorkingFileName);
  std::string error;
  db_ = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &error);
  if (!db_) ADD_FAILURE() << path << ": " << error;
  ClearSent();
}

Mainw& StoredSong::W() { return app().mainw(); }

DbBytes StoredSong::Coded(size_t width, size_t at, std::initializer_list<int> codes) {
  std::string bytes(width, '\xFF');
  for (int c : codes) bytes[at++] = static_cast<char>(c);
  return {bytes};
}

int32_t StoredSong::AddSong(const Columns& columns) {
  Columns row = {{"Title", std::string("Song")}, {"Type", std::string("MID")}, {"Locators", int64_t{0}},
                 {"Extra1", Unset(4)}, {"TrackBANK", Unset(32)}, {"DrumEdit", Unset(32)}, {"DrumEx1", Unset(32)}};
  for (const char* c : {"TrackVol", "TrackOut", "TrackPan", "TrackRev", "TrackCho", "TrackKey", "TrackTim", "TrackCut",
                        "TrackAtk", "TrackRel", "TrackDec", "TrackMod", "TrackMDL", "TrackMFQ", "TrackPCG"})
    row.emplace_back(c, Unset(16));
  for (const auto& [name, value] : columns) {
    auto it = std::find_if(row.begin(), row.end(), [&](const auto& r) { return r.first == name; });
    if (it == row.end()) row.emplace_back(name, value);
    else it->second = value;
  }
  return Insert(row);
}

int32_t StoredSong::AddEmptySong() { return Insert({}); }

int32_t StoredSong::Insert(const Columns& columns) {
  if (columns.empty()) {
    EXPECT_TRUE(db_->Execute("INSERT INTO Songs DEFAULT VALUES")) << db_->LastError();
    return static_cast<int32_t>(db_->LastInsertId());
  }
  std::string names, places;
  std::vector<DbValue> values;
  for (const auto& [name, value] : columns) {
    names += (names.empty() ? "" : ", ") + name;
    places += places.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  EXPECT_TRUE(db_->Execute("INSERT INTO Songs (" + names + ") VALUES (" + places + ")", values)) << db_->LastError();
  return static_cast<int32_t>(db_->LastInsertId());
}

void StoredSong::AddLocatorRow(int32_t songId, const Columns& columns) {
  std::string names = "ID_Song", places = "?";
  std::vector<DbValue> values{int64_t{songId}};
  for (const auto& [name, value] : columns) {
    names += ", " + name;
    places += ", ?";
    values.push_back(value);
  }
  EXPECT_TRUE(db_->Execute("INSERT INTO Locatori (" + names + ") VALUES (" + places + ")", values)) << db_->LastError();
}

void StoredSong::LoadSong(int32_t id, const std::string& path) {
  KindedSong& current = app().playlist().CurrentSong;
  current.cell = SongCell{"Song", path, "MID", id, 0, ""};
  M().OpenSong(path, false, false);
}

std::string StoredSong::TwoChannelSong() {
  SmfBuilder smf(0, 500);
  smf.Tempo(0, 500000)
      .Controller(10, 1, 7, 100)
      .NoteOn(490, 1, 60, 100)
      .NoteOn(0, 3, 64, 100)
      .NoteOff(250, 1, 60)
      .NoteOff(0, 3, 64)
      .NoteOn(250, 1, 62, 100)
      .NoteOff(250, 1, 62);
  return Song("two.mid", smf.Bytes());
}
