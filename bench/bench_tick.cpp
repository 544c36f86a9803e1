// The sequencer playing the dense 99,000-event song on its real timer thread to the recording
// port, at the default 10 ms period and at 1 ms, in timer modes 1 (normal priority) and 2
// (real-time priority where the system grants it). Per event sent: how late it went out
// against its ideal time (the timer's origin plus the event's time at the played tempo),
// as p50, p99 and max; the drift of the song against the wall clock (the ticks' median
// lateness over the last second minus that over the first: the clock moves by whole steps, so
// the ticks carry it); and the CPU time the ticks took on their thread, as a share of one
// core, per event and for the longest tick. The recording port's own cost counts in the tick's.
// How late the timer woke each tick is shown beside, to tell the system's share from the tick's.
// LYRAVOX_BENCH_TICK_SPEED plays the song that many times faster (default 8; 1 plays it in
// real time, about seven minutes per run).
#include <benchmark/benchmark.h>
#include <time.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "platform/NullAudioDevice.h"
#include "platform/PeriodicTimer.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/TempFolder.h"
#include "support/DenseSongPlayback.h"

namespace {

double Speed() {
  const char* s = std::getenv("LYRAVOX_BENCH_TICK_SPEED");
  const double v = s ? std::atof(s) : 0;
  return v > 0 ? v : 8;
}

int64_t ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// The real timers, with the CPU time each tick takes on its own thread.
class MeasuredTimers final : public platform::TimerService {
 public:
  std::unique_ptr<platform::PeriodicTimer> StartEventLoopTimer(int periodMs, std::function<void()> tick) override {
    return real_.StartEventLoopTimer(periodMs, Measured(std::move(tick)));
  }
  std::unique_ptr<platform::PeriodicTimer> StartTimerThread(const platform::TimerThreadOptions& options,
                                                            std::function<void()> tick) override {
    return real_.StartTimerThread(options, Measured(std::move(tick)));
  }
  bool ClockCanKeep(int periodMs) override { return real_.ClockCanKeep(periodMs); }

  // Room for the wake-up time of each tick, on the steady clock in ms; set before the start.
  void KeepWakeUps(size_t count) { wakeUpsMs.assign(count, 0); }

  std::atomic<int64_t> cpuNs{0};
  std::atomic<int64_t> maxTickNs{0};
  std::atomic<int64_t> ticks{0};
  std::vector<double> wakeUpsMs;

 private:
  std::function<void()> Measured(std::function<void()> tick) {
    return [this, tick = std::move(tick)] {
      const size_t n = static_cast<size_t>(ticks.load());
      if (n < wakeUpsMs.size()) wakeUpsMs[n] = platform::SteadyClock().NowMs();
      const int64_t before = ThreadCpuNs();
      tick();
      const int64_t spent = ThreadCpuNs() - before;
      cpuNs += spent;
      ++ticks;
      if (spent > maxTickNs) maxTickNs = spent;
    };
  }
  platform::SystemTimerService real_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100 * static_cast<double>(v.size())));
  return v[i];
}

// The dense song ready to play through timers that note each wake-up.
struct Player {
  MeasuredTimers* timers = nullptr;
  DenseSongProgram program;
  platform::RecordingMidiPorts* ports = program.ports;
  std::unique_ptr<App>& app = program.app;

  Player(int periodMs, uint8_t mode, double speed) : program(Measured(), mode, periodMs, speed) {}

 private:
  std::unique_ptr<MeasuredTimers> Measured() {
    auto measured = std::make_unique<MeasuredTimers>();
    timers = measured.get();
    return measured;
  }
};

void BM_PlayDenseSong(benchmark::State& state) {
  const int period = static_cast<int>(state.range(0));
  const auto mode = static_cast<uint8_t>(state.range(1));
  const double speed = Speed();
  for (auto _ : state) {
    Player p(period, mode, speed);
    const MidiEventList& list = p.app->midi().eventList();
    const double songMs = list.Time[list.Count];
    // The song ends one tick before its last event; what lies after that is not played.
    std::vector<PlayedEvent> events = PlayedEvents(list);
    std::erase_if(events, [&](const PlayedEvent& e) { return e.ms >= songMs - period * speed; });

    p.timers->KeepWakeUps(static_cast<size_t>(songMs / speed / period) + 1000);
    const double start = platform::SteadyClock().NowMs();
    p.app->timer().StartSequencerTimer();
    while (p.app->timer().state().Running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double wall = platform::SteadyClock().NowMs() - start;
    const int64_t ticks = std::min<int64_t>(p.timers->ticks, static_cast<int64_t>(p.timers->wakeUpsMs.size()));
    const double origin = TimerOrigin(p.timers->wakeUpsMs, static_cast<size_t>(ticks), period);
    const double tickCpu = static_cast<double>(p.timers->cpuNs) / 1e6;

    const std::vector<platform::RecordedMessage> sent = p.ports->Sent();
    const std::vector<double> lateness = Lateness(events, sent, origin, speed);
    // How late the timer woke each tick, against that origin plus n periods.
    std::vector<double> wakeLateness, first, last;
    const int64_t perSecond = 1000 / period;
    for (int64_t n = 0; n < ticks; ++n) {
      wakeLateness.push_back(p.timers->wakeUpsMs[n] - (origin + static_cast<double>((n + 1) * period)));
      if (n < perSecond) first.push_back(wakeLateness.back());
      if (n >= ticks - perSecond) last.push_back(wakeLateness.back());
    }
    state.counters["origin_after_start_ms"] = origin - start;
    state.counters["wake_late_p50_ms"] = Percentile(wakeLateness, 50);
    state.counters["wake_late_p99_ms"] = Percentile(wakeLateness, 99);
    state.counters["wake_late_max_ms"] = Percentile(wakeLateness, 100);
    state.counters["events_sent"] = static_cast<double>(lateness.size());
    state.counters["events_played"] = static_cast<double>(events.size());
    state.counters["song_s"] = songMs / 1000;
    state.counters["speed"] = speed;
    state.counters["late_p50_ms"] = Percentile(lateness, 50);
    state.counters["late_p99_ms"] = Percentile(lateness, 99);
    state.counters["late_max_ms"] = Percentile(lateness, 100);
    state.counters["drift_ms"] = Percentile(last, 50) - Percentile(first, 50);
    state.counters["wall_s"] = wall / 1000;
    state.counters["tick_cpu_pct"] = tickCpu / wall * 100;
    state.counters["tick_cpu_us_per_event"] = lateness.empty() ? 0 : tickCpu * 1000 / static_cast<double>(lateness.size());
    state.counters["tick_cpu_max_us"] = static_cast<double>(p.timers->maxTickNs) / 1000;
    state.counters["ticks"] = static_cast<double>(p.timers->ticks);
  }
}
BENCHMARK(BM_PlayDenseSong)
    ->ArgNames({"period_ms", "mode"})
    ->Args({10, 1})
    ->Args({1, 1})
    ->Args({10, 2})
    ->Args({1, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
