// The song database at 100,000 songs in 40 lists (2,500 each): the statistics of the database
// window, and reading one list's songs in the columns and order a list fill asks for.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "dbwindow/DataBaseW.h"
#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"

namespace {

constexpr int64_t kSongs = 100000;
constexpr const char* kTypes[] = {"KAR", "MID", "MP3", "CDG", "WAV", "MP4", "TXT", "MGV"};

class BigDatabase {
 public:
  BigDatabase() {
    path_ = (std::filesystem::temp_directory_path() / "lyravox-bench-songdb.ro6pro").string();
    std::filesystem::remove(path_);
    std::string error;
    if (!SongDatabase::Create(path_, &error)) throw std::runtime_error(error);
    db_ = platform::SqlDatabase::Open(path_, platform::SqlDatabase::Mode::Existing, &error);
    platform::SqlDatabase::Transaction fill(*db_);
    for (int64_t n = 0; n < kSongs; ++n) {
      const std::string type = kTypes[n % 8];
      db_->Execute(
          "INSERT INTO Songs (Songlist, Title, Interpreter, Author, File, Type, Karaoke, Ordine) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {n % 40 + 1, "Song title number " + std::to_string(n * 7919 % kSongs), "Artist " + std::to_string(n % 997),
           "Author " + std::to_string(n % 611), "/home/me/songs/" + std::to_string(n) + "." + type, type,
           std::string(n % 3 ? "N" : "Y"), n});
    }
    fill.Commit();
  }
  ~BigDatabase() {
    db_.reset();
    std::filesystem::remove(path_);
  }
  platform::SqlDatabase& db() { return *db_; }

 private:
  std::string path_;
  std::unique_ptr<platform::SqlDatabase> db_;
};

BigDatabase& Database() {
  static BigDatabase big;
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

}  // namespace
