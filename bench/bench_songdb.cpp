// The song database at 100,000 songs in 40 lists (2,500 each): the statistics of the database
// window, reading one list's songs in the columns and order a list fill asks for, and the
// database window's grid over every song.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "platform/SqlDatabase.h"
#include "support/BigSongDatabase.h"

namespace {

BigSongDatabase& Database() {
  static BigSongDatabase big("lyravox-bench-songdb.ro6pro");
  return big;
}

void BM_Statistics(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  DataBaseW::SongCounts c;
  for (auto _ : state) c = DataBaseW::CountSongs(&db);
  state.counters["songs"] = static_cast<double>(c.total);
  state.counters["karaoke"] = static_cast<double>(c.karaoke);
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

void BM_OneListByTitle(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    auto list = db.Prepare(
        "SELECT Title, File, Type, ID, Karaoke, Interpreter, Author FROM Songs WHERE Songlist = ? ORDER BY Title",
        {int64_t{17}});
    while (list && list->Step()) {
      benchmark::DoNotOptimize(list->Column(0));
      ++rows;
    }
  }
  state.counters["songs"] = static_cast<double>(rows);
}
BENCHMARK(BM_OneListByTitle)->Unit(benchmark::kMillisecond);

// The database window's grid by title, every song (argument 0) or one list, from the window's
// own query to a first screen ready to paint; the heap the model holds once loaded, and with
// the screen's rows read.
void BM_DatabaseWindowGridByTitle(benchmark::State& state) {
  DbWindowOptions options;
  options.sortColumn = 3;
  const auto where = DataBaseW::BuildWhereClause(int(state.range(0)), 0, DbSelection{});
  const std::string query = DataBaseW::GridIdQuery(where, options);
  platform::SqlDatabase& db = Database().db();
  constexpr double kMegabyte = 1024.0 * 1024.0;
  double loadedMegabytes = 0, paintedMegabytes = 0;
  int rows = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    SongTableModel model([&db] { return &db; });
    if (!model.Load(query, where.values)) {
      state.SkipWithError(model.LastError().c_str());
      break;
    }
    loadedMegabytes = (double(mallinfo2().uordblks) - double(before)) / kMegabyte;
    for (int row = 0; row < 40; ++row)
      for (int column = 0; column < SongTableModel::kColumns; ++column) benchmark::DoNotOptimize(model.Text(row, column));
    paintedMegabytes = (double(mallinfo2().uordblks) - double(before)) / kMegabyte;
    rows = model.rowCount();
  }
  state.counters["songs"] = double(rows);
  state.counters["MB"] = loadedMegabytes;
  state.counters["MB_painted"] = paintedMegabytes;
}
BENCHMARK(BM_DatabaseWindowGridByTitle)->Arg(0)->Arg(17)->Unit(benchmark::kMillisecond);

}  // namespace
