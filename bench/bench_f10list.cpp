// Time of writing and reading a full play-queue file (2031 entries), which the load and save
// commands do while the show waits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "playlist/F10ListFile.h"
#include "support/MeanAndWorst.h"

namespace {

// Builds a full queue in memory and times the writer and the reader on a temporary file, both
// against the same 20 ms limit. Each benchmark makes its own file, so neither needs the other to
// run first.
constexpr double kLimitMs = 20;

std::vector<SongCell> FullQueue() {
  std::vector<SongCell> entries;
  // The fourth field counts from 1 and the fifth alternates: i = 0 gives 1 and 0, i = 1 gives 2
  // and -1.
  for (size_t i = 0; i < F10ListArray::kCapacity; ++i)
    entries.push_back({"Song title number " + std::to_string(i), "/home/user/songs/Artist \xC3\xA8/song " + std::to_string(i) + ".kar",
                       "KAR", int32_t(i + 1), int16_t(i % 2 ? -1 : 0), "Interpreter name"});
  return entries;
}

struct QueueFile {
  std::string folder = (std::filesystem::temp_directory_path() / "lyravox-bench-f10list").string();
  // Must stay declared after folder, since members initialize in declaration order.
  std::string path = folder + "/queue.f10list";
  std::vector<SongCell> entries = FullQueue();
  QueueFile() { std::filesystem::create_directories(folder); }
  ~QueueFile() { std::filesystem::remove_all(folder); }
};

template <typename Step>
void Timed(benchmark::State& state, Step step) {
  TimedAgainstMean(state, kLimitMs, step);
}

void BM_WriteFullQueue(benchmark::State& state) {
  QueueFile file;
  Timed(state, [&] {
    if (!f10list::Write(file.path, file.entries)) state.SkipWithError("write failed");
  });
}
BENCHMARK(BM_WriteFullQueue)->Unit(benchmark::kMillisecond);

void BM_ReadFullQueue(benchmark::State& state) {
  QueueFile file;
  // Written before the timing starts, so the passes measure reading alone.
  if (!f10list::Write(file.path, file.entries)) state.SkipWithError("write failed");
  std::vector<SongCell> read;
  Timed(state, [&] {
    // The size check makes a short read an error, not a fast time.
    if (!f10list::Read(file.path, read) || read.size() != F10ListArray::kCapacity) state.SkipWithError("read failed");
  });
}
BENCHMARK(BM_ReadFullQueue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
