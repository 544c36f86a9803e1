// The song grid at 100,000 songs in 40 lists (2,500 each): the whole database and one list
// from the query to a model ready to paint, the search box's buttons, and the memory the cache
// of all 40 lists takes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QObject>
#include <string>

#include "app/Settings.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"
#include "playlist/SongGridModel.h"
#include "support/BigSongDatabase.h"
#include "support/MeanAndWorst.h"

namespace {

constexpr double kButtonLimitMs = 300;

BigSongDatabase& Database() {
  static BigSongDatabase big("lyravox-bench-songgrid.ro6pro");
  return big;
}

Settings GridSettings() {
  Settings s{};
  s.ListOrder = "Title";
  s.MaxCellChars = 32;
  s.PosSlist = 1;
  return s;
}

// A fill as the window runs it: the query stepped into cells, one model reset, and the cells
// of a first screen asked for their text, colour and marks.
size_t FillAndShow(platform::SqlDatabase& db, int list, int orderCode, const songgrid::SongListFilters& filters) {
  static const Settings s = GridSettings();
  PlaylistState playlist;
  playlist.SongGrid.Redim(5, 24002);
  SongGridModel model(playlist, s, nullptr);
  const auto query = songgrid::BuildSongListQuery(list, orderCode, s.ListOrder, filters, false);
  std::vector<SongCell> songs;
  songgrid::ReadSongs(db, *query, songgrid::CellTextOptions::From(s, uint8_t(orderCode)), songgrid::kMaxSongs, songs);
  const size_t placed = songs.size();
  const songgrid::GridShape shape = songgrid::ShapeFor(placed, s.PosSlist, 5);
  model.Refill(std::move(songs), shape.rows, shape.columns, uint8_t(orderCode));
  for (int column = 0; column < 8; ++column)
    for (int row = 0; row < 5; ++row)
      for (int role : {Qt::DisplayRole, Qt::ForegroundRole, Qt::FontRole, Qt::DecorationRole})
        benchmark::DoNotOptimize(model.data(model.index(row, column), role));
  return placed;
}

void BM_WholeDatabaseList(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  size_t songs = 0;
  for (auto _ : state) songs = FillAndShow(db, songgrid::kWholeDatabase, 0, {});
  state.counters["songs"] = double(songs);
}
BENCHMARK(BM_WholeDatabaseList)->Unit(benchmark::kMillisecond);

void BM_OneListByTitle(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  size_t songs = 0;
  for (auto _ : state) songs = FillAndShow(db, 17, 2, {});
  state.counters["songs"] = double(songs);
}
BENCHMARK(BM_OneListByTitle)->Unit(benchmark::kMillisecond);

// The search box's five buttons over the whole database: interpreter, author, title, ID and
// the whole list again, each to a grid ready to paint.
void BM_SearchBoxButtonWholeDatabase(benchmark::State& state) {
  const songgrid::SongListFilters filters[] = {
      {"t 9", "", "", {}}, {"", "r 9", "", {}}, {"", "", "ber 9", {}}, {"", "", "", int64_t{4242}}, {}};
  platform::SqlDatabase& db = Database().db();
  size_t songs = 0;
  TimedAgainstMean(state, kButtonLimitMs,
                   [&] { songs = FillAndShow(db, songgrid::kWholeDatabase, 0, filters[state.range(0)]); });
  state.counters["songs"] = double(songs);
}
BENCHMARK(BM_SearchBoxButtonWholeDatabase)
    ->ArgName("button")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

// The cache of all 40 lists as the preload builds it; its heap is measured once it is full.
void BM_AllListsCache(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  const Settings s = GridSettings();
  double megabytes = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    auto cache = std::make_unique<AllListsCache>();
    for (int n = 1; n <= AllListsCache::kLists; ++n) {
      const auto query = songgrid::BuildSongListQuery(n, 0, s.ListOrder, {}, false);
      songgrid::ReadSongs(db, *query, songgrid::CellTextOptions::From(s, 0), songgrid::kMaxSongs, cache->Lists[size_t(n)]);
      cache->Lists[size_t(n)].shrink_to_fit();
    }
    megabytes = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
  }
  state.counters["MB"] = megabytes;
}
BENCHMARK(BM_AllListsCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
