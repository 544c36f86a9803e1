// Time and memory of loading a large song: a format-1 file of 16 tracks and about 99,000
// events (notes, controllers, lyrics, tempo changes) read from disk, built into the event list
// and tempo map, sorted and converted to milliseconds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/App.h"
#include "sequencer/MergeSort.h"
#include "app/ParametriOpzioni.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/TempFolder.h"

// Heap in use and its peak, counted by the global allocation functions of this program.
namespace {
std::atomic<int64_t> heapInUse{0};
std::atomic<int64_t> heapPeak{0};

void* Counted(void* p) {
  if (!p) throw std::bad_alloc();
  const int64_t now = heapInUse += static_cast<int64_t>(malloc_usable_size(p));
  for (int64_t peak = heapPeak.load(); now > peak && !heapPeak.compare_exchange_weak(peak, now);) {
  }
  return p;
}
void Uncounted(void* p) {
  if (!p) return;
  heapInUse -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }

namespace {

struct Bench {
  TempFolder folder;
  std::string song = folder.file("large.mid");
  std::unique_ptr<App> app;
  Bench() {
    WriteFileBytes(song, LargeSong());
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
  }
  void Load() {
    if (!app->midi().midiFile().Open(song)) std::abort();
    BuildOpenSong(*app, LoadStage::Converted);
  }
};

// Resident memory of the process now, in MB.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void BM_LoadLargeSong(benchmark::State& state) {
  const double residentAtStart = ResidentMB();
  Bench b;
  const double residentWithApp = ResidentMB();
  const int64_t heapWithApp = heapInUse.load();
  b.Load();  // the work arrays of the sort grow once
  const int64_t before = heapInUse.load();
  heapPeak = before;
  for (auto _ : state) b.Load();
  const MidiEventList& list = b.app->midi().eventList();
  state.counters["events"] = list.Count;
  state.counters["tracks"] = b.app->midi().midiFile().TrackCount();
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(b.song)) / 1024;
  // The App with its empty event list; the song's data on top of it, at its peak while loading.
  state.counters["heap_app_MB"] = static_cast<double>(heapWithApp) / (1 << 20);
  state.counters["heap_song_peak_MB"] = static_cast<double>(heapPeak.load() - heapWithApp) / (1 << 20);
  state.counters["heap_at_rest_MB"] = static_cast<double>(before) / (1 << 20);
  state.counters["heap_peak_MB"] = static_cast<double>(heapPeak.load()) / (1 << 20);
  state.counters["load_extra_MB"] = static_cast<double>(heapPeak.load() - before) / (1 << 20);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["process_peak_RSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["RSS_start_MB"] = residentAtStart;
  state.counters["RSS_with_app_MB"] = residentWithApp;
  state.counters["RSS_after_MB"] = ResidentMB();
}
BENCHMARK(BM_LoadLargeSong)->Unit(benchmark::kMillisecond);

// The stages apart, on the same song.
void BM_ReadFile(benchmark::State& state) {
  Bench b;
  for (auto _ : state) benchmark::DoNotOptimize(b.app->midi().midiFile().Open(b.song));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
  Bench b;
  b.Load();
  for (auto _ : state) BuildOpenSong(*b.app, LoadStage::Built);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
  Bench b;
  b.Load();
  for (auto _ : state) {
    state.PauseTiming();
    BuildOpenSong(*b.app, LoadStage::Built);
    state.ResumeTiming();
    MidiEventList& list = b.app->midi().eventList();
    b.app->mergeSort().MergeSortEvents(list, 0, list.Count);
  }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

void BM_ConvertTickTimes(benchmark::State& state) {
  Bench b;
  b.Load();
  for (auto _ : state) {
    state.PauseTiming();
    BuildOpenSong(*b.app, LoadStage::Sorted);
    state.ResumeTiming();
    b.app->midi().ConvertTickTimes();
  }
}
BENCHMARK(BM_ConvertTickTimes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
