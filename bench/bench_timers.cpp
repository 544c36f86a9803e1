// The sequencer timer in each mode: how evenly its ticks come (intervals), how late each is
// against the deadline its thread slept to (late_*: every tick, also those a late wake-up owes
// and runs at once), how late the thread's own wake-ups are (wake_*: only sleeps to a deadline
// still ahead), the drift of the song clock against the wall clock at the end of the run (the
// median lateness over its last second), and how long after the start the first tick came; and
// the cost of one send on the recording port. Mode 0 ticks on the event loop, which has no
// deadline: its lateness is counted from its first tick.
// BM_TimerWakeUps compares the timer threads' wake-ups at 1 ms with cyclictest's (when
// installed), the machine's own floor, in rounds of one second: see there.
// LYRAVOX_BENCH_TIMER_SECONDS sets the length of each run and the number of rounds (default 10).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/PeriodicTimer.h"
#include "platform/ThreadPriority.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"

namespace {

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

int RunSeconds() {
  const char* s = std::getenv("LYRAVOX_BENCH_TIMER_SECONDS");
  const int n = s ? std::atoi(s) : 0;
  return n > 0 ? n : 10;
}

struct BenchApp {
  std::string folder;
  std::unique_ptr<App> app;
  BenchApp() {
    folder = (std::filesystem::temp_directory_path() / "lyravox-bench-timers").string();
    std::filesystem::create_directories(folder);
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::SteadyClock>();
    layers.midiOutPorts = std::make_unique<platform::RecordingMidiPorts>(
        std::vector<std::string>{platform::kRecordingPortName}, nullptr, 4096);
    app = std::make_unique<App>(folder, std::move(layers));
    app->options().SetDefaultOptions();
  }
  ~BenchApp() {
    app.reset();
    std::filesystem::remove_all(folder);
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / program)) return true;
  }
  return false;
}

// Wake-up lateness in whole microseconds, truncated as cyclictest counts it: one bucket per
// microsecond up to kHistogramUs; later ones count as overflows, which put a percentile that
// falls among them at the maximum.
class WakeHistogram {
 public:
  static constexpr uint64_t kHistogramUs = 20000;

  void Add(uint64_t us, uint64_t n = 1) {
    if (n == 0) return;
    if (us < kHistogramUs) {
      if (buckets_.empty()) buckets_.assign(kHistogramUs, 0);
      buckets_[us] += n;
    }
    samples_ += n;
    maxUs_ = std::max(maxUs_, us);
  }
  void AddOverflows(uint64_t n) { samples_ += n; }
  void SetMax(uint64_t us) { maxUs_ = std::max(maxUs_, us); }
  void Merge(const WakeHistogram& other) {
    for (uint64_t us = 0; us < other.buckets_.size(); ++us) {
      if (other.buckets_[us] != 0) Add(us, other.buckets_[us]);
    }
    const uint64_t inBuckets = std::accumulate(other.buckets_.begin(), other.buckets_.end(), uint64_t{0});
    AddOverflows(other.samples_ - inBuckets);
    SetMax(other.maxUs_);
  }

  uint64_t Samples() const { return samples_; }
  // Lateness in ms below which fraction p of the wake-ups fall.
  double PercentileMs(double p) const {
    if (samples_ == 0) return 0;
    const auto wanted = static_cast<uint64_t>(p * static_cast<double>(samples_ - 1)) + 1;
    uint64_t seen = 0;
    for (size_t us = 0; us < buckets_.size(); ++us) {
      seen += buckets_[us];
      if (seen >= wanted) return static_cast<double>(us) / 1000;
    }
    return MaxMs();
  }
  double MaxMs() const { return static_cast<double>(maxUs_) / 1000; }

 private:
  std::vector<uint64_t> buckets_;
  uint64_t samples_ = 0;
  uint64_t maxUs_ = 0;
};

// cyclictest at a 1 ms interval, started beside the timer under test and read when it ends.
class Cyclictest {
 public:
  // No loops starts nothing: cyclictest reads 0 as "run until stopped", and Finish waits for it.
  // A priority of 0 runs it as a normal thread, else SCHED_FIFO at that priority. (Its "-p 0"
  // alone still measures on a SCHED_FIFO thread: a normal one needs the policy named.)
  Cyclictest(int loops, int priority) {
    if (loops <= 0 || !OnPath("cyclictest")) return;
    const std::string scheduling = priority > 0 ? "-p " + std::to_string(priority) : "--policy=other";
    const std::string command = "cyclictest -m -i 1000 -q " + scheduling + " -l " + std::to_string(loops) +
                                " -h " + std::to_string(WakeHistogram::kHistogramUs) + " 2>/dev/null";
    pipe_ = popen(command.c_str(), "r");
  }
  ~Cyclictest() {
    if (pipe_) pclose(pipe_);
  }

  // Waits for cyclictest to end and adds its wake-ups; false when it is not installed or
  // reported nothing.
  bool Finish(WakeHistogram& into) {
    if (!pipe_) return false;
    WakeHistogram got;
    std::string line;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe_)) {
      line += buffer;
      if (line.back() != '\n') continue;
      Parse(line, got);
      line.clear();
    }
    const int status = pclose(std::exchange(pipe_, nullptr));
    if (status != 0 || got.Samples() == 0) return false;
    into.Merge(got);
    return true;
  }

 private:
  static void Parse(const std::string& line, WakeHistogram& into) {
    unsigned long long a = 0, b = 0;
    if (line.rfind("# Max Latencies:", 0) == 0) {
      if (std::sscanf(line.c_str() + 16, "%llu", &a) == 1) into.SetMax(a);
    } else if (line.rfind("# Histogram Overflows:", 0) == 0) {
      if (std::sscanf(line.c_str() + 22, "%llu", &a) == 1) into.AddOverflows(a);
    } else if (line[0] != '#' && std::sscanf(line.c_str(), "%llu %llu", &a, &b) == 2 &&
               a < WakeHistogram::kHistogramUs) {
      into.Add(a, b);
    }
  }

  FILE* pipe_ = nullptr;
};

// The sequencer's timer in one mode, each tick's time recorded with the deadline its thread
// slept to and whether that sleep still had to wait (a sleep to a past deadline returns at
// once, for a tick a late wake-up owes).
class TickProbe {
 public:
  TickProbe(App& app, uint8_t mode, int periodMs, size_t capacity)
      : ticks_(capacity), deadlines_(capacity), wokeUp_(capacity) {
    app.settings().MTTaskMidiEngine = mode;
    app.settings().RisTimer = periodMs;
    timer_ = std::make_unique<modMultimediaTimer>(app, service_, [this](uint8_t) { Record(); });
  }

  // Runs the timer for `ms` on this thread's event loop; the ticks so far are forgotten.
  void Run(int ms) {
    count_ = 0;
    timer_->StartSequencerTimer();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    timer_->StopSequencerTimer();
  }

  size_t Count() const { return std::min(count_.load(), ticks_.size()); }
  int64_t Tick(size_t k) const { return ticks_[k]; }
  int64_t Deadline(size_t k) const { return deadlines_[k]; }
  bool WokeUp(size_t k) const { return wokeUp_[k] != 0; }
  bool RealTime() const { return realTime_; }

 private:
  void Record() {
    const int64_t now = NowNs();
    const size_t n = count_.load();
    if (n == 0) {
      int policy = 0;
      sched_param param{};
      pthread_getschedparam(pthread_self(), &policy, &param);
      realTime_ = policy == SCHED_FIFO;
    }
    if (n < ticks_.size()) {
      ticks_[n] = now;
      deadlines_[n] = deadline_;
      wokeUp_[n] = sleeps_;
    }
    count_ = n + 1;
  }

  std::vector<int64_t> ticks_, deadlines_;
  std::vector<char> wokeUp_;
  std::atomic<size_t> count_{0};
  std::atomic<bool> realTime_{false};
  // Only the timer thread touches these while it runs.
  int64_t deadline_ = 0;
  bool sleeps_ = false;
  platform::DeadlineClock monotonic_ = platform::DeadlineClock::Monotonic();
  platform::SystemTimerService service_{{monotonic_.nowNs, [this](int64_t d) {
                                            deadline_ = d;
                                            sleeps_ = NowNs() < d;
                                            monotonic_.sleepUntilNs(d);
                                          }}};
  std::unique_ptr<modMultimediaTimer> timer_;
};

void BM_TimerMode(benchmark::State& state) {
  const auto mode = static_cast<uint8_t>(state.range(0));
  const auto periodMs = static_cast<int32_t>(state.range(1));
  const int seconds = RunSeconds();
  BenchApp b;
  TickProbe probe(*b.app, mode, periodMs, static_cast<size_t>(seconds) * 1000 / periodMs + 1000);

  for (auto _ : state) {
    const int64_t start = NowNs();
    probe.Run(seconds * 1000);

    const size_t n = probe.Count();
    const double period = periodMs * 1e6;
    // The event loop's timer has no deadline to count from: its ideal times are its first
    // tick + k x period, and the timeliest tick counts as on time.
    const bool eventLoop = n > 0 && probe.Deadline(0) == 0;
    std::vector<double> intervals, lateness, wakeUps;
    for (size_t k = 1; k < n; ++k) {
      intervals.push_back((probe.Tick(k) - probe.Tick(k - 1)) / 1e6);
      const double late = eventLoop ? (probe.Tick(k) - probe.Tick(0) - static_cast<double>(k) * period) / 1e6
                                    : (probe.Tick(k) - probe.Deadline(k)) / 1e6;
      lateness.push_back(late);
      if (eventLoop ? intervals.back() > periodMs / 4.0 : probe.WokeUp(k)) wakeUps.push_back(late);
    }
    state.counters["ticks"] = static_cast<double>(n);
    state.counters["first_tick_ms"] = n > 0 ? (probe.Tick(0) - start) / 1e6 : 0;
    state.counters["int_p50_ms"] = Percentile(intervals, 0.50);
    state.counters["int_p99_ms"] = Percentile(intervals, 0.99);
    state.counters["int_max_ms"] = intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end());
    // The drift is what lateness remains over the last second, not one late wake-up.
    const size_t lastSecond = std::min(lateness.size(), static_cast<size_t>(1000 / periodMs));
    state.counters["drift_ms"] =
        Percentile(std::vector<double>(lateness.end() - static_cast<std::ptrdiff_t>(lastSecond), lateness.end()), 0.50);
    if (eventLoop && !lateness.empty()) {
      const double timeliest = *std::min_element(lateness.begin(), lateness.end());
      for (double& l : lateness) l -= timeliest;
      for (double& l : wakeUps) l -= timeliest;
    }
    // After a wake-up came late, the ticks it owes run at once, each late too; the wake-ups'
    // own lateness is what the thread's sleep gives.
    state.counters["wake_p99_ms"] = Percentile(wakeUps, 0.99);
    state.counters["wake_max_ms"] = wakeUps.empty() ? 0 : *std::max_element(wakeUps.begin(), wakeUps.end());
    state.counters["late_p50_ms"] = Percentile(lateness, 0.50);
    state.counters["late_p99_ms"] = Percentile(lateness, 0.99);
    state.counters["late_max_ms"] = lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end());
    state.counters["sched_fifo"] = probe.RealTime();
  }
}
BENCHMARK(BM_TimerMode)
    ->ArgNames({"mode", "period_ms"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {10, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Rounds of kRoundTicks sleeps at 1 ms, each beside a cyclictest of its own, their wake-ups
// pooled.
struct WakeUpRounds {
  WakeHistogram timer, floor;
  std::vector<double> ratios;

  // `run` runs one round of kRoundTicks sleeps at 1 ms and adds their lateness to `round`.
  template <class RunRound>
  void Run(int rounds, int priority, RunRound run) {
    for (int r = 0; r < rounds; ++r) {
      Cyclictest cyclictest(kRoundTicks, priority);
      WakeHistogram round, floorRound;
      run(round);
      timer.Merge(round);
      if (!cyclictest.Finish(floorRound)) continue;
      floor.Merge(floorRound);
      if (floorRound.PercentileMs(0.99) > 0) ratios.push_back(round.PercentileMs(0.99) / floorRound.PercentileMs(0.99));
    }
  }

  void Report(benchmark::State& state) const {
    state.counters["wake_p99_ms"] = timer.PercentileMs(0.99);
    state.counters["wake_max_ms"] = timer.MaxMs();
    if (floor.Samples() == 0 || floor.PercentileMs(0.99) <= 0) return;
    state.counters["cyclictest_p99_ms"] = floor.PercentileMs(0.99);
    state.counters["cyclictest_max_ms"] = floor.MaxMs();
    state.counters["ratio_p99"] = timer.PercentileMs(0.99) / floor.PercentileMs(0.99);
    state.counters["ratio_median"] = Percentile(ratios, 0.50);
  }

  static constexpr int kRoundTicks = 1000;
};

uint64_t LatenessUs(int64_t tickNs, int64_t deadlineNs) {
  return static_cast<uint64_t>(std::max<int64_t>(0, tickNs - deadlineNs) / 1000);
}

// The timer thread's wake-ups at 1 ms against cyclictest's in the same seconds, at the thread's
// own scheduling (SCHED_FIFO at the tick's priority in mode 2, else normal), both counted alike
// (only sleeps to a deadline still ahead, from that deadline, in whole microseconds). Each
// round of one second starts a new timer thread beside a new cyclictest: which core each lands
// on, and what the host does to that core meanwhile, sways one run's p99 by a third either way
// even between two identical sleep loops, so a single long run compares placements more than
// timers. Reported: the p99 of all rounds' wake-ups together (wake_p99_ms, cyclictest_p99_ms,
// ratio_p99) and the median of the rounds' own p99 ratios (ratio_median). BM_SleepLoopWakeUps
// runs the same comparison with a bare sleep loop in the timer's place: the spread of its
// ratios is the comparison's own noise.
void BM_TimerWakeUps(benchmark::State& state) {
  const auto mode = static_cast<uint8_t>(state.range(0));
  BenchApp b;
  TickProbe probe(*b.app, mode, 1, WakeUpRounds::kRoundTicks + 1000);
  for (auto _ : state) {
    WakeUpRounds rounds;
    rounds.Run(RunSeconds(), mode == 2 ? platform::TickRealTimePriority() : 0, [&](WakeHistogram& round) {
      probe.Run(WakeUpRounds::kRoundTicks);
      for (size_t k = 0; k < probe.Count(); ++k) {
        if (probe.WokeUp(k)) round.Add(LatenessUs(probe.Tick(k), probe.Deadline(k)));
      }
    });
    rounds.Report(state);
    state.counters["sched_fifo"] = probe.RealTime();
  }
}
BENCHMARK(BM_TimerWakeUps)->ArgName("mode")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// clock_nanosleep to absolute deadlines and nothing else, on a thread prepared as the timer's
// (normal priority, or SCHED_FIFO at the tick's priority as in mode 2), beside the App as the
// timer runs.
void BM_SleepLoopWakeUps(benchmark::State& state) {
  const bool realTime = state.range(0) != 0;
  BenchApp b;
  for (auto _ : state) {
    WakeUpRounds rounds;
    rounds.Run(RunSeconds(), realTime ? platform::TickRealTimePriority() : 0, [realTime](WakeHistogram& round) {
      std::thread loop([&round, realTime] {
        platform::PrepareThisThreadForTicks(realTime);
        const auto clock = platform::DeadlineClock::Monotonic();
        std::vector<uint64_t> lateness;
        lateness.reserve(WakeUpRounds::kRoundTicks);
        int64_t deadline = NowNs() + 1'000'000;
        for (int k = 0; k < WakeUpRounds::kRoundTicks; ++k, deadline += 1'000'000) {
          clock.sleepUntilNs(deadline);
          lateness.push_back(LatenessUs(NowNs(), deadline));
        }
        for (uint64_t us : lateness) round.Add(us);
      });
      loop.join();
    });
    rounds.Report(state);
  }
}
BENCHMARK(BM_SleepLoopWakeUps)->ArgName("real_time")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RecordingPortSend(benchmark::State& state) {
  platform::RecordingMidiPorts ports({platform::kRecordingPortName}, nullptr, 4096);
  auto port = ports.Open(0);
  const uint8_t m[] = {0x90, 60, 100};
  for (auto _ : state) port->Send(m, sizeof m);
}
BENCHMARK(BM_RecordingPortSend);

void BM_SendShortMessageToRecordingPort(benchmark::State& state) {
  BenchApp b;
  b.app->settings().SoundFonts = false;
  b.app->settings().ResetGSBeforeSong = false;
  b.app->newMidi().CountMidiOutputs();
  b.app->newMidi().OpenMidiOutput(0);
  for (auto _ : state) b.app->newMidi().SendShortMessage(0x90, 60, 100);
}
BENCHMARK(BM_SendShortMessageToRecordingPort);

}  // namespace
