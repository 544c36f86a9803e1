// The song grid at 100,000 songs in 40 lists (2,500 each): the whole database and one list
// from the query to a model ready to paint, the search box's buttons, and the memory the cache
// of all 40 lists takes. The whole database's fill is set beside the sqlite3 command line
// running the same columns' query ordered by the same case-blind columns on the same file, in
// the same iterations: `fill_ms` and `sqlite3_ms` are their means and `ratio` the first over the
// second (no ratio when sqlite3 is not on PATH), and `fill_faults` the minor page faults of
// a fill: memory it touches for the first time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QObject>
#include <algorithm>
#include <chrono>
#include <optional>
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

// The fills' working storage, kept from one fill to the next as the window keeps it.
songgrid::FillBuffers& Buffers() {
  static songgrid::FillBuffers buffers;
  return buffers;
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
  songgrid::ReadSongs(db, *query, songgrid::CellTextOptions::From(s, uint8_t(orderCode)), songgrid::kMaxSongs, songs,
                      Buffers());
  const size_t placed = songs.size();
  const songgrid::GridShape shape = songgrid::ShapeFor(placed, s.PosSlist, 5);
  model.Refill(std::move(songs), shape.rows, shape.columns, uint8_t(orderCode));
  for (int column = 0; column < 8; ++column)
    for (int row = 0; row < 5; ++row)
      for (int role : {Qt::DisplayRole, Qt::ForegroundRole, Qt::FontRole, Qt::DecorationRole})
        benchmark::DoNotOptimize(model.data(model.index(row, column), role));
  return placed;
}

// The fill's query with its order given to the engine: the sort columns case-blind (the
// schema's NOCASE, which the command line folds for A to Z as the fill does), then the ID.
std::string EngineOrderedSql(const songgrid::SongListQuery& query) {
  std::string sql = query.sql.substr(0, query.sql.rfind(" ORDER BY "));
  sql += " ORDER BY ";
  for (std::string_view column : query.order) {
    sql += column;
    sql += (column == "ID" || column == "Ordine") ? ", " : " COLLATE NOCASE, ";
  }
  return sql + "ID";
}

// Milliseconds the sqlite3 command line takes for `sql` on `path`, its rows written to
// /dev/null; nothing when it cannot be started.
std::optional<double> CommandLineMs(const std::string& path, const std::string& sql) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"sqlite3", path.c_str(), sql.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Minor page faults of this process so far.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_WholeDatabaseList(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  const auto query = songgrid::BuildSongListQuery(songgrid::kWholeDatabase, 0, GridSettings().ListOrder, {}, false);
  const std::string engineSql = EngineOrderedSql(*query);
  size_t songs = 0;
  double fillMs = 0, commandLineMs = 0;
  long faults = 0;
  bool commandLine = true;
  for (auto _ : state) {
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    songs = FillAndShow(db, songgrid::kWholeDatabase, 0, {});
    fillMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    faults += MinorFaults() - faultsBefore;
    // Alternated with the fill, so that both meet the same load on a shared machine.
    state.PauseTiming();
    if (commandLine) {
      const auto ms = CommandLineMs(Database().Path(), engineSql);
      commandLine = ms.has_value();
      commandLineMs += ms.value_or(0);
    }
    state.ResumeTiming();
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["songs"] = double(songs);
  state.counters["fill_ms"] = fillMs / n;
  state.counters["fill_faults"] = double(faults) / n;
  if (commandLine) {
    state.counters["sqlite3_ms"] = commandLineMs / n;
    state.counters["ratio"] = fillMs / commandLineMs;
  } else {
    state.SetLabel("sqlite3 not on PATH: no ratio");
  }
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
      songgrid::ReadSongs(db, *query, songgrid::CellTextOptions::From(s, 0), songgrid::kMaxSongs, cache->Lists[size_t(n)],
                          Buffers());
      cache->Lists[size_t(n)].shrink_to_fit();
    }
    megabytes = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
  }
  state.counters["MB"] = megabytes;
}
BENCHMARK(BM_AllListsCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
