// The drum-style clock: one step over a style of 10,000 events (time and heap allocations
// per step: a step must allocate nothing), and 30 s of the real clock in timer mode 1 (the
// jitter of the steps and how far their count drifts from the time that passed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "instruments/StylePlayer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/PeriodicTimer.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TimerDoubles.h"
#include "synth/SynthOut.h"

namespace {
// Counted per thread: the program's other threads (the window system's) allocate now and then
// while the steps run, and a step is judged by its own thread's allocations.
thread_local int64_t allocations = 0;
}

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Counts what the player sends and, for the real clock, when each step sent its note.
class StampingOut final : public SynthMidiOut {
 public:
  StampingOut() { stamps.reserve(10'000); }
  void SendShortMessage(uint8_t status, uint8_t, uint8_t) override {
    ++sent;
    if (stamping && status == 0x99 && stamps.size() < stamps.capacity())
      stamps.push_back(std::chrono::steady_clock::now());
  }
  int64_t sent = 0;
  bool stamping = false;
  std::vector<std::chrono::steady_clock::time_point> stamps;
};

struct Bench {
  TempFolder folder;
  std::unique_ptr<App> app;
  Bench(uint8_t mode) {
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    app->settings().MTTaskMidiEngine = mode;
  }
  // 10,000 events: 5,000 notes over 250 bars, a new one every sixteenth, across all sections.
  std::string LargeStyle() {
    SmfBuilder smf(0, 480);
    smf.Track().TimeSignature(0, 4, 2);
    const int channels[] = {1, 2, 5, 7, 9, 11};
    for (int i = 0; i < 5'000; ++i) {
      const int channel = channels[i % 6];
      smf.NoteOn(i == 0 ? 0 : 60, channel, 36 + i % 40, 100).NoteOff(60, channel, 36 + i % 40);
    }
    WriteFileBytes(folder.file("large.lsty"), smf.Bytes());
    return folder.file("large.lsty");
  }
  std::string EveryStepStyle() {
    SmfBuilder smf(0, 480);
    smf.Track().NoteOn(0, 1, 36, 100);
    WriteFileBytes(folder.file("step.lsty"), smf.Bytes());
    return folder.file("step.lsty");
  }
};

void BM_StyleStepOverLargeStyle(benchmark::State& state) {
  Bench b(0);
  ScriptedTimerService timers;
  StampingOut out;
  StylePlayer player(*b.app, timers, out);
  player.SetPreset("Large", "4/4", 240);
  player.Load_Style(b.LargeStyle());
  player.state().percussion = true;
  player.START_();
  HandTimer& clock = timers.Live();
  for (int i = 0; i < 100; ++i) clock.Fire();
  const int64_t before = allocations;
  int64_t steps = 0;
  for (auto _ : state) {
    clock.Fire();
    ++steps;
  }
  state.counters["allocations_per_step"] = static_cast<double>(allocations - before) / std::max<int64_t>(steps, 1);
  state.counters["events"] = player.PlayingTable() ? player.PlayingTable()->count : 0;
  state.counters["sent"] = static_cast<double>(out.sent);
  player.STOP_();
}
BENCHMARK(BM_StyleStepOverLargeStyle)->Unit(benchmark::kMicrosecond);

void BM_StyleClockRealTimeMode1(benchmark::State& state) {
  for (auto _ : state) {
    Bench b(1);
    platform::SystemTimerService timers;
    StampingOut out;
    StylePlayer player(*b.app, timers, out);
    player.Load_Style(b.EveryStepStyle());
    out.stamping = true;
    const auto start = std::chrono::steady_clock::now();
    player.START_();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    player.STOP_();
    const auto& t = out.stamps;
    if (t.size() < 2) {
      state.SkipWithError("the clock did not run");
      return;
    }
    double sum = 0, sumSq = 0, worst = 0;
    for (size_t i = 1; i < t.size(); ++i) {
      const double ms = std::chrono::duration<double, std::milli>(t[i] - t[i - 1]).count();
      sum += ms;
      sumSq += ms * ms;
      worst = std::max(worst, std::abs(ms - 10.0));
    }
    const double n = static_cast<double>(t.size() - 1);
    const double mean = sum / n;
    // The song clock moves on by one period a tick; the style's k-th step should come k periods
    // after its first.
    const double lastMs = std::chrono::duration<double, std::milli>(t.back() - t.front()).count();
    state.counters["steps"] = static_cast<double>(t.size());
    state.counters["interval_mean_ms"] = mean;
    state.counters["jitter_sd_ms"] = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    state.counters["jitter_worst_ms"] = worst;
    state.counters["drift_ms"] = lastMs - n * 10.0;
    state.counters["first_step_ms"] = std::chrono::duration<double, std::milli>(t.front() - start).count();
  }
}
BENCHMARK(BM_StyleClockRealTimeMode1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
