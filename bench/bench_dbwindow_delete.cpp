// The database window's delete and orphan check at 100,000 songs: 50,000 selected songs deleted
// with their locator rows in one transaction, and the orphan check's existence tests over
// 100,000 stored paths of which half are missing (as the check runs, ending at its limit, and
// over every path).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbwindow/DataBaseW.h"
#include "dbwindow/FrameOrfani.h"
#include "dbwindow/OrphanScan.h"
#include "platform/SqlDatabase.h"
#include "support/BigSongDatabase.h"

namespace {

BigSongDatabase& Database() {
  static BigSongDatabase big("lyravox-bench-dbwindow-delete.ro6pro");
  return big;
}

std::vector<int64_t> EveryOtherId() {
  std::vector<int64_t> ids;
  auto rows = Database().db().Prepare("SELECT ID FROM Songs WHERE ID % 2 = 0 ORDER BY ID", {});
  while (rows && rows->Step()) ids.push_back(platform::DbInt(rows->Column(0)));
  return ids;
}

// Every other song selected, each with a locator row; the deleted rows are put back between runs.
void BM_DatabaseWindowDelete50000Selected(benchmark::State& state) {
  platform::SqlDatabase& db = Database().db();
  const std::vector<int64_t> ids = EveryOtherId();
  {
    platform::SqlDatabase::Transaction fill(db);
    db.Execute("DELETE FROM Locatori");
    for (int64_t id : ids) db.Execute("INSERT INTO Locatori (ID_Song, Loc1) VALUES (?, ?)", {id, id * 10});
    db.Execute("CREATE TABLE KeptSongs AS SELECT * FROM Songs WHERE ID % 2 = 0");
    db.Execute("CREATE TABLE KeptLocators AS SELECT * FROM Locatori");
    fill.Commit();
  }
  for (auto _ : state) {
    const std::optional<int64_t> deleted = DataBaseW::DeleteSongs(db, ids);
    if (!deleted || *deleted != int64_t(ids.size())) {
      state.SkipWithError(db.LastError().c_str());
      break;
    }
    state.PauseTiming();
    db.Execute("INSERT INTO Songs SELECT * FROM KeptSongs");
    db.Execute("INSERT INTO Locatori SELECT * FROM KeptLocators");
    state.ResumeTiming();
  }
  db.Execute("DROP TABLE KeptSongs");
  db.Execute("DROP TABLE KeptLocators");
  state.counters["songs"] = double(ids.size());
}
BENCHMARK(BM_DatabaseWindowDelete50000Selected)->Unit(benchmark::kMillisecond);

// Half of the songs' files exist (every even ID's), made once in a folder of their own.
class OrphanPaths {
 public:
  OrphanPaths() : folder_(std::filesystem::temp_directory_path() / "lyravox-bench-orphans") {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    platform::SqlDatabase& db = Database().db();
    auto rows = db.Prepare("SELECT ID FROM Songs ORDER BY ID", {});
    while (rows && rows->Step()) ids.push_back(platform::DbInt(rows->Column(0)));
    platform::SqlDatabase::Transaction paths(db);
    for (int64_t id : ids) {
      const std::string path = (folder_ / (std::to_string(id) + ".mid")).string();
      if (id % 2 == 0) std::ofstream(path) << "x";
      db.Execute("UPDATE Songs SET File = ? WHERE ID = ?", {path, id});
    }
    paths.Commit();
  }
  ~OrphanPaths() { std::filesystem::remove_all(folder_); }
  std::vector<int64_t> ids;

 private:
  std::filesystem::path folder_;
};

OrphanPaths& Paths() {
  static OrphanPaths paths;
  return paths;
}

// The check's own steps: the shown songs' paths in one query, then the tests on the scan's
// thread until the end.
void RunCheck(benchmark::State& state, size_t limit) {
  platform::SqlDatabase& db = Database().db();
  const std::vector<int64_t>& ids = Paths().ids;
  size_t orphans = 0;
  for (auto _ : state) {
    std::unordered_map<int64_t, std::string> files;
    if (auto rows = db.Query("SELECT ID, File FROM Songs WHERE ID IN (SELECT value FROM json_each(?))",
                             {platform::JsonIdArray(ids)}))
      for (const auto& row : rows->Rows()) files[platform::DbInt(row[0])] = platform::DbText(row[1]);
    std::vector<std::string> paths;
    paths.reserve(ids.size());
    for (int64_t id : ids) paths.push_back(files[id]);
    OrphanScan scan(std::move(paths), limit);
    scan.Start();
    scan.Wait();
    orphans = scan.Orphans().size();
  }
  state.counters["songs"] = double(ids.size());
  state.counters["orphans"] = double(orphans);
}

void BM_OrphanCheck100000HalfMissing(benchmark::State& state) { RunCheck(state, FrameOrfani::kMaxOrphans); }
BENCHMARK(BM_OrphanCheck100000HalfMissing)->Unit(benchmark::kMillisecond);

void BM_OrphanTestsOverEvery100000Paths(benchmark::State& state) { RunCheck(state, BigSongDatabase::kSongs); }
BENCHMARK(BM_OrphanTestsOverEvery100000Paths)->Unit(benchmark::kMillisecond);

}  // namespace
