// Decode speed of the CD+G player: a whole 60-second CD+G file (18,000 packets of presets,
// tiles, colour tables and a scroll) decoded from the file into the picture as fast as the
// player goes, in packets per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "karaoke/mCDGFile.h"
#include "support/TestPaths.h"

namespace {

// The 60-second sample among the real test files, wherever it lies below their cdg folder.
std::string SampleFile() {
  const std::filesystem::path dir = std::filesystem::path(SharedTestDataDir()) / "cdg";
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    if (it->path().filename() == "sample_project_04.cdg") return it->path().string();
  return {};
}
constexpr int64_t kPackets = 18000;
constexpr double kLengthMs = 60000;

void BM_DecodeWholeFile(benchmark::State& state) {
  mCDGFile cdg;
  if (!cdg.OpenCdg(SampleFile())) {
    state.SkipWithError("the CD+G file cannot be read");
    return;
  }
  for (auto _ : state) {
    cdg.RewindCdg();
    cdg.AdvanceCdg(kLengthMs);
    benchmark::DoNotOptimize(cdg.Frame().constBits());
  }
  state.SetItemsProcessed(state.iterations() * kPackets);
  state.counters["packets/s"] = benchmark::Counter(double(state.iterations() * kPackets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
