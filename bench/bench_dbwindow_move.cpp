// The database window's bulk writes at 100,000 songs in 40 lists: every song moved to another
// list with the grid queried again, and 10,000 songs duplicated with their locator rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbSelection.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "platform/SqlDatabase.h"
#include "support/BigSongDatabase.h"

namespace {

BigSongDatabase& Database() {
  static BigSongDatabase big("lyravox-bench-dbwindow-move.ro6pro");
  return big;
}

std::vector<int64_t> FirstIds(int64_t count) {
  std::vector<int64_t> ids;
  auto rows = Database().db().Prepare("SELECT ID FROM Songs ORDER BY ID LIMIT ?", {count});
  while (rows && rows->Step()) ids.push_back(platform::DbInt(rows->Column(0)));
  return ids;
}

// Select-all over the whole database, then OK in the move frame: the write, and the grid's
// query run again.
void BM_DatabaseWindowMoveEverySong(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  const std::vector<int64_t> ids = FirstIds(BigSongDatabase::kSongs);
  DbWindowOptions options;
  const auto where = DataBaseW::BuildWhereClause(0, 0, DbSelection{});
  int32_t list = 11;
  for (auto _ : state) {
    if (!DataBaseW::MoveSongsToList(db, ids, list)) {
      state.SkipWithError(db.LastError().c_str());
      break;
    }
    SongTableModel model([&db] { return &db; });
    benchmark::DoNotOptimize(model.Load(DataBaseW::GridIdQuery(where, options), where.values));
    list = list == 11 ? 12 : 11;
  }
  state.counters["songs"] = double(ids.size());
}
BENCHMARK(BM_DatabaseWindowMoveEverySong)->Unit(benchmark::kMillisecond);

// Each of the 10,000 songs has a locator row; the copies are taken out again between runs.
void BM_DatabaseWindowDuplicate10000WithLocators(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  const std::vector<int64_t> ids = FirstIds(10000);
  {
    platform::SqlDatabase::Transaction fill(db);
    db.Execute("DELETE FROM Locatori");
    for (int64_t id : ids)
      db.Execute("INSERT INTO Locatori (ID_Song, Loc1, Loc2, Name1, StartLoc) VALUES (?, ?, ?, ?, ?)",
                 {id, id * 10, id * 20, std::string("Verse"), int64_t{1}});
    fill.Commit();
  }
  const int64_t last = platform::DbInt(db.Scalar("SELECT max(ID) FROM Songs").value_or(platform::DbValue{}));
  for (auto _ : state) {
    if (!DataBaseW::DuplicateSongs(db, ids, 0)) {
      state.SkipWithError(db.LastError().c_str());
      break;
    }
    state.PauseTiming();
    db.Execute("DELETE FROM Locatori WHERE ID_Song > ?", {last});
    db.Execute("DELETE FROM Songs WHERE ID > ?", {last});
    state.ResumeTiming();
  }
  state.counters["songs"] = double(ids.size());
}
BENCHMARK(BM_DatabaseWindowDuplicate10000WithLocators)->Unit(benchmark::kMillisecond);

}  // namespace
