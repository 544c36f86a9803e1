// Time of writing and reading a full play-queue file (2031 entries), which the load and save
// commands do while the show waits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "playlist/F10ListFile.h"

namespace {

constexpr double kLimitMs = 20;

std::vector<SongCell> FullQueue() {
  std::vector<SongCell> entries;
  for (size_t i = 0; i < F10ListArray::kCapacity; ++i)
    entries.push_back({"Song title number " + std::to_string(i), "/home/user/songs/Artist \xC3\xA8/song " + std::to_string(i) + ".kar",
                       "KAR", int32_t(i + 1), int16_t(i % 2 ? -1 : 0), "Interpreter name"});
  return entries;
}

struct QueueFile {
  std::string folder = (std::filesystem::temp_directory_path() / "lyravox-bench-f10list").string();
  std::string path = folder + "/queue.f10list";
  std::vector<SongCell> entries = FullQueue();
  QueueFile() { std::filesystem::create_directories(folder); }
  ~QueueFile() { std::filesystem::remove_all(folder); }
};

// The target is on the mean; the worst run, which a slow disk's sync may stretch, is shown beside it.
void Report(benchmark::State& state, double totalMs, double worstMs) {
  const double meanMs = state.iterations() ? totalMs / double(state.iterations()) : 0;
  state.counters["mean_ms"] = meanMs;
  state.counters["worst_ms"] = worstMs;
  state.SetLabel(meanMs <= kLimitMs ? "within targets" : "MISSED: mean over 20 ms");
}

template <typename Step>
void Timed(benchmark::State& state, Step step) {
  double totalMs = 0;
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
  }
  Report(state, totalMs, worstMs);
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
  if (!f10list::Write(file.path, file.entries)) state.SkipWithError("write failed");
  std::vector<SongCell> read;
  Timed(state, [&] {
    if (!f10list::Read(file.path, read) || read.size() != F10ListArray::kCapacity) state.SkipWithError("read failed");
  });
}
BENCHMARK(BM_ReadFullQueue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
