// The import of an older version's database: 20,000 song rows of a 5.0 file, held in memory,
// read into rows of ours, written into a new database beside the working one (its other tables
// copied) and swapped in over the working file, as the import's worker and its finish do. The
// time runs from the first row read to the working file replaced; the label names a run over
// the 2 s target. The working database holds 10,000 songs before each run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "import/OldDatabase.h"
#include "import/OldImport.h"
#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongDatabaseFile.h"
#include "support/TempFolder.h"

namespace {

constexpr int kOldRows = 20000;
constexpr int kWorkingSongs = 10000;
constexpr double kLimitSeconds = 2.0;

OldDatabase::MemorySource OldSongs() {
  OldDatabase::Table table;
  table.columns = {"ID", "SongList", "Title", "Interpreter", "Author", "File", "Type", "Karaoke", "Tempo", "ChOff",
                   "TempoP", "Transpose"};
  table.rows.reserve(kOldRows);
  for (int i = 1; i <= kOldRows; ++i) {
    const bool midi = i % 3 != 0;
    table.rows.push_back({std::to_string(i), std::to_string(i % 40), "Song title " + std::to_string(i),
                          "Singer " + std::to_string(i % 997), "Writer " + std::to_string(i % 311),
                          "D:\\Songs\\Folder " + std::to_string(i % 50) + "\\song" + std::to_string(i) +
                              (midi ? ".kar" : ".mp3"),
                          midi ? "KAR" : "MP3", midi ? "Y" : "N", midi ? OldDatabase::Value("118.5") : std::nullopt,
                          i % 7 == 0 ? "10" : "", std::nullopt, std::to_string(i % 5 - 2)});
  }
  OldDatabase::MemorySource source;
  source.tables["Songs"] = std::move(table);
  return source;
}

void FillWorking(const std::string& path) {
  std::filesystem::remove(path);
  std::string error;
  if (!SongDatabase::Create(path, &error)) throw std::runtime_error(error);
  auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &error);
  db->Execute("BEGIN");
  for (int i = 0; i < kWorkingSongs; ++i)
    db->Execute("INSERT INTO Songs (Title, File) VALUES ('old " + std::to_string(i) + "', 'C:/old/" +
                std::to_string(i) + ".mid')");
  db->Execute("COMMIT");
}

void BM_OldImportTwentyThousandRows(benchmark::State& state) {
  TempFolder folder;
  const std::string working = folder.path() + "/" + SongDatabase::kWorkingFileName;
  const std::string target = working + ".import";
  OldDatabase::MemorySource source = OldSongs();
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FillWorking(working);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    OldImport::Rows rows;
    std::string error = OldImport::ReadV5(source, nullptr, rows);
    if (error.empty()) OldImport::WriteNewDatabase(working, target, rows, error);
    if (error.empty()) SongDatabase::ReplaceWithCopy(target, working, &error);
    std::filesystem::remove(target);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    worst = std::max(worst, seconds);
  }
  std::string error;
  auto db = platform::SqlDatabase::Open(working, platform::SqlDatabase::Mode::Existing, &error);
  std::optional<platform::RecordSet> count;
  if (db) count = db->Query("SELECT count(*) FROM Songs");
  const std::string rows = count && !count->Rows().empty() ? platform::DbText(count->Rows()[0][0]) : "?";
  if (rows != std::to_string(kOldRows)) {
    state.SkipWithError(("the working file holds " + rows + " songs").c_str());
    return;
  }
  state.counters["rows"] = kOldRows;
  state.counters["worst_s"] = worst;
  if (worst > kLimitSeconds) state.SetLabel("over 2 s");
}

}  // namespace

BENCHMARK(BM_OldImportTwentyThousandRows)->Iterations(5)->Unit(benchmark::kMillisecond);
