// The sequencer timer in each mode: how evenly its ticks come (intervals), how late each is
// against the deadline its thread slept to (late_*: every tick, also those a late wake-up owes
// and runs at once), how late the thread's own wake-ups are (wake_*: only sleeps to a deadline
// still ahead, which is what cyclictest counts), the drift of the song clock against the wall
// clock at the end of the run (the median lateness over its last second), and how long after
// the start the first tick came; and the cost of one send on the recording port. Mode 0 ticks
// on the event loop, which has no deadline: its lateness is counted from its first tick.
// At a 1 ms period, cyclictest (when installed) runs over the same seconds beside the timer at
// the timer thread's own scheduling (SCHED_FIFO at the tick's priority in mode 2, else normal),
// as the machine's own floor for wake-up lateness (cyclictest_p99_ms, cyclictest_max_ms).
// LYRAVOX_BENCH_TIMER_SECONDS sets the length of each run (default 10).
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
#include <sstream>
#include <string>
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

// cyclictest at a 1 ms interval, started beside the timer under test and read when it ends.
// Its histogram has one bucket per microsecond up to kHistogramUs; wake-ups past it count as
// overflows, which put the percentile at the reported maximum.
class Cyclictest {
 public:
  static constexpr int kHistogramUs = 20000;

  // No loops starts nothing: cyclictest reads 0 as "run until stopped", and Finish waits for it.
  // A priority of 0 runs it as a normal thread, else SCHED_FIFO at that priority.
  Cyclictest(int loops, int priority) {
    if (loops <= 0 || !OnPath("cyclictest")) return;
    const std::string command = "cyclictest -m -i 1000 -q -p " + std::to_string(priority) + " -l " +
                                std::to_string(loops) + " -h " + std::to_string(kHistogramUs) + " 2>/dev/null";
    pipe_ = popen(command.c_str(), "r");
  }
  ~Cyclictest() {
    if (pipe_) pclose(pipe_);
  }

  // Waits for cyclictest to end; false when it is not installed or reported nothing.
  bool Finish() {
    if (!pipe_) return false;
    std::string line;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe_)) {
      line += buffer;
      if (line.back() != '\n') continue;
      Parse(line);
      line.clear();
    }
    const int status = pclose(std::exchange(pipe_, nullptr));
    return status == 0 && samples_ > 0;
  }

  // Lateness in ms below which fraction p of the wake-ups fall.
  double PercentileMs(double p) const {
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
  void Parse(const std::string& line) {
    unsigned long long a = 0, b = 0;
    if (line.rfind("# Max Latencies:", 0) == 0) {
      if (std::sscanf(line.c_str() + 16, "%llu", &a) == 1) maxUs_ = a;
    } else if (line.rfind("# Histogram Overflows:", 0) == 0) {
      if (std::sscanf(line.c_str() + 22, "%llu", &a) == 1) samples_ += a;
    } else if (line[0] != '#' && std::sscanf(line.c_str(), "%llu %llu", &a, &b) == 2 && a < kHistogramUs) {
      if (buckets_.empty()) buckets_.assign(kHistogramUs, 0);
      buckets_[a] += b;
      samples_ += b;
    }
  }

  FILE* pipe_ = nullptr;
  std::vector<uint64_t> buckets_;
  uint64_t samples_ = 0;
  uint64_t maxUs_ = 0;
};

void BM_TimerMode(benchmark::State& state) {
  const auto mode = static_cast<uint8_t>(state.range(0));
  const auto periodMs = static_cast<int32_t>(state.range(1));
  const int seconds = RunSeconds();
  BenchApp b;
  b.app->settings().MTTaskMidiEngine = mode;
  b.app->settings().RisTimer = periodMs;

  const size_t capacity = static_cast<size_t>(seconds) * 1000 / periodMs + 1000;
  std::vector<int64_t> ticks(capacity), deadlines(capacity);
  std::vector<char> wokeUp(capacity);
  std::atomic<size_t> count{0};
  std::atomic<int> realTime{0};
  // The deadline each sleep of the timer thread aims at, and whether it was still ahead: a
  // sleep to a past deadline returns at once, for a tick a late wake-up owes. Only the timer
  // thread touches these while it runs.
  int64_t deadline = 0;
  bool sleeps = false;
  const auto monotonic = platform::DeadlineClock::Monotonic();
  platform::SystemTimerService service({monotonic.nowNs, [&](int64_t d) {
                                          deadline = d;
                                          sleeps = NowNs() < d;
                                          monotonic.sleepUntilNs(d);
                                        }});
  modMultimediaTimer timer(*b.app, service, [&](uint8_t) {
    const int64_t now = NowNs();
    const size_t n = count.load();
    if (n == 0) {
      int policy = 0;
      sched_param param{};
      pthread_getschedparam(pthread_self(), &policy, &param);
      realTime = policy == SCHED_FIFO;
    }
    if (n < ticks.size()) {
      ticks[n] = now;
      deadlines[n] = deadline;
      wokeUp[n] = sleeps;
    }
    count = n + 1;
  });

  for (auto _ : state) {
    Cyclictest floor(periodMs == 1 ? seconds * 1000 : 0, mode == 2 ? platform::TickRealTimePriority() : 0);
    const int64_t start = NowNs();
    timer.StartSequencerTimer();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    timer.StopSequencerTimer();

    const size_t n = std::min(count.load(), ticks.size());
    const double period = periodMs * 1e6;
    // The event loop's timer has no deadline to count from: its ideal times are its first
    // tick + k x period, and the timeliest tick counts as on time.
    const bool eventLoop = n > 0 && deadlines[0] == 0;
    std::vector<double> intervals, lateness, wakeUps;
    for (size_t k = 1; k < n; ++k) {
      intervals.push_back((ticks[k] - ticks[k - 1]) / 1e6);
      const double late = eventLoop ? (ticks[k] - ticks[0] - static_cast<double>(k) * period) / 1e6
                                    : (ticks[k] - deadlines[k]) / 1e6;
      lateness.push_back(late);
      if (eventLoop ? intervals.back() > periodMs / 4.0 : wokeUp[k] != 0) wakeUps.push_back(late);
    }
    state.counters["ticks"] = static_cast<double>(n);
    state.counters["first_tick_ms"] = n > 0 ? (ticks[0] - start) / 1e6 : 0;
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
    // After a wake-up came late, the ticks it owes run at once, each late too; cyclictest
    // skips the deadlines it missed and counts only wake-ups, so the wake-ups' own lateness
    // is what compares with it.
    state.counters["wake_p99_ms"] = Percentile(wakeUps, 0.99);
    state.counters["wake_max_ms"] = wakeUps.empty() ? 0 : *std::max_element(wakeUps.begin(), wakeUps.end());
    state.counters["late_p50_ms"] = Percentile(lateness, 0.50);
    state.counters["late_p99_ms"] = Percentile(lateness, 0.99);
    state.counters["late_max_ms"] = lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end());
    state.counters["sched_fifo"] = realTime.load();
    if (floor.Finish()) {
      state.counters["cyclictest_p99_ms"] = floor.PercentileMs(0.99);
      state.counters["cyclictest_max_ms"] = floor.MaxMs();
    }
  }
}
BENCHMARK(BM_TimerMode)
    ->ArgNames({"mode", "period_ms"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {10, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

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
