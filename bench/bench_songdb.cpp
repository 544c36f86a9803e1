// The song database at 100,000 songs in 40 lists (2,500 each): the statistics of the database
// window, reading one list's songs in the columns and order a list fill asks for, and the
// database window's grid over every song.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QItemSelectionModel>

#include <string>

#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbSelection.h"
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

namespace {

// The grid of every song by ID, loaded once for the selection and find benchmarks.
SongTableModel& AllSongs() {
  static SongTableModel model([] { return &Database().db(); });
  static const bool loaded = model.Load("SELECT ID FROM Songs ORDER BY ID", {});
  (void)loaded;
  return model;
}

// A Shift range over every shown row, then clearing it: the IDs listed and the rows repainted.
void BM_DatabaseWindowSelectEveryRowAndClear(benchmark::State& state) {
  SongTableModel& model = AllSongs();
  DbSelection selection;
  model.SetSelectedTest([&selection](int64_t id) { return selection.Contains(id); }, QColor(255, 0, 0));
  for (auto _ : state) {
    for (int row = model.rowCount() - 1; row >= 0; --row) selection.Add(model.IdAt(row));
    model.RowsSelectedChanged();
    benchmark::DoNotOptimize(model.data(model.index(50000, 3), Qt::BackgroundRole));
    selection.Clear();
    model.RowsSelectedChanged();
  }
  state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_DatabaseWindowSelectEveryRowAndClear)->Unit(benchmark::kMillisecond);

// Select-all: every row of the shown grid in the view's selection.
void BM_DatabaseWindowSelectAllRange(benchmark::State& state) {
  SongTableModel& model = AllSongs();
  QItemSelectionModel selection(&model);
  for (auto _ : state) {
    selection.select(QItemSelection(model.index(0, 1), model.index(model.rowCount() - 1, 17)),
                     QItemSelectionModel::ClearAndSelect);
    benchmark::DoNotOptimize(selection.isSelected(model.index(99999, 17)));
    selection.clear();
  }
}
BENCHMARK(BM_DatabaseWindowSelectAllRange)->Unit(benchmark::kMillisecond);

// A find through every title that matches none.
void BM_DatabaseWindowFindNoMatch(benchmark::State& state) {
  SongTableModel& model = AllSongs();
  int found = 0;
  for (auto _ : state) found = DataBaseW::FindRowIn(&Database().db(), model, QStringLiteral("no such song"), 0, 3);
  state.counters["found"] = found;
}
BENCHMARK(BM_DatabaseWindowFindNoMatch)->Unit(benchmark::kMillisecond);

// The sort by the Artist header's field.
void BM_DatabaseWindowSortByArtist(benchmark::State& state) {
  for (auto _ : state) {
    SongTableModel model([] { return &Database().db(); });
    benchmark::DoNotOptimize(model.Load("select ID From Songs ORDER BY Interpreter", {}));
  }
}
BENCHMARK(BM_DatabaseWindowSortByArtist)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One cell written with 100,000 songs shown: the row's field by its ID, and the screen's rows
// read again; the grid is not queried again.
void BM_DatabaseWindowWriteOneCell(benchmark::State& state) {
  SongTableModel& model = AllSongs();
  int64_t n = 0;
  for (auto _ : state) {
    DataBaseW::StoreField(&Database().db(), model.IdAt(50000), 5, "Author " + std::to_string(++n));
    model.Forget();
    for (int row = 50000; row < 50040; ++row) benchmark::DoNotOptimize(model.Text(row, 5));
  }
}
BENCHMARK(BM_DatabaseWindowWriteOneCell)->Unit(benchmark::kMillisecond);

}  // namespace
