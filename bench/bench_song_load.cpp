// Time and memory of loading a large song: a format-1 file of 16 tracks and about 99,000
// events (notes, controllers, lyrics, tempo changes) read from disk, built into the event list
// and tempo map, sorted and converted to milliseconds. BM_LoadLargeSong repeats the load in one
// process, where the allocator keeps its memory between loads; BM_LoadLargeSongFreshProcess
// times the first load of a freshly started process (this program run again with
// --fresh-load), with its minor page faults, as the program's first song load meets them.
// The heap figures count what the global allocation functions hand out; the file's bytes, the
// parsed events and the sort's work arrays of a large song are mapped on their own
// (platform::ReadBuffer, platform::AllocateLargeArray) and show only in the resident figures.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>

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

// Processor time of this thread, the one that loads.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One load in this process, just started: its time, processor time and minor page faults on
// stdout. The processor time is steadier than the time on a machine others are using.
int FreshLoad() {
  Bench b;
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const double cpuStart = CpuMs();
  const auto start = std::chrono::steady_clock::now();
  b.Load();
  const auto end = std::chrono::steady_clock::now();
  const double cpuEnd = CpuMs();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  std::printf("%.4f %.4f %ld %d\n", std::chrono::duration<double, std::milli>(end - start).count(),
              cpuEnd - cpuStart, after.ru_minflt - before.ru_minflt, b.app->midi().eventList().Count);
  return 0;
}

constexpr const char* kFreshLoadArgument = "--fresh-load";

struct FreshResult {
  double ms = 0;
  double cpuMs = 0;
  long faults = 0;
  int events = 0;
};

// Runs this program again for one load and reads what it reports.
bool RunFreshLoad(FreshResult& result) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string self = "/proc/self/exe";
  std::string argument = kFreshLoadArgument;
  char* argv[] = {self.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  if (spawned != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(out.c_str(), "%lf %lf %ld %d", &result.ms, &result.cpuMs, &result.faults, &result.events) == 4;
}

// Each iteration is one fresh process; its load time is the iteration's time.
void BM_LoadLargeSongFreshProcess(benchmark::State& state) {
  double sumMs = 0, worstMs = 0, sumCpuMs = 0, worstCpuMs = 0;
  long sumFaults = 0, worstFaults = 0;
  int runs = 0, events = 0;
  for (auto _ : state) {
    FreshResult r;
    if (!RunFreshLoad(r)) {
      state.SkipWithError("the fresh process did not report its load");
      return;
    }
    state.SetIterationTime(r.ms / 1000.0);
    sumMs += r.ms;
    worstMs = std::max(worstMs, r.ms);
    sumCpuMs += r.cpuMs;
    worstCpuMs = std::max(worstCpuMs, r.cpuMs);
    sumFaults += r.faults;
    worstFaults = std::max(worstFaults, r.faults);
    events = r.events;
    ++runs;
  }
  if (runs == 0) return;
  state.counters["events"] = events;
  state.counters["fresh_ms_mean"] = sumMs / runs;
  state.counters["fresh_ms_worst"] = worstMs;
  state.counters["fresh_cpu_ms_mean"] = sumCpuMs / runs;
  state.counters["fresh_cpu_ms_worst"] = worstCpuMs;
  state.counters["fresh_faults_mean"] = static_cast<double>(sumFaults) / runs;
  state.counters["fresh_faults_worst"] = static_cast<double>(worstFaults);
}
BENCHMARK(BM_LoadLargeSongFreshProcess)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// BENCHMARK_MAIN's work, after the child's mode of one fresh load. The App's timers, as in the
// program, need an application object.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], kFreshLoadArgument) == 0) return FreshLoad();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
