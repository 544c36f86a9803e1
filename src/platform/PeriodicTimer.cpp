// The sequencer's timers. The event-loop timer ticks on the user-interface thread; a timer
// thread ticks on its own thread and is started and destroyed on the user-interface thread.
#include "platform/PeriodicTimer.h"

#include <time.h>

#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/ThreadPriority.h"

namespace platform {
namespace {

constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kNsPerS = 1'000'000'000;

int64_t MonotonicNowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * kNsPerS + ts.tv_nsec;
}

void SleepUntilMonotonicNs(int64_t deadlineNs) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadlineNs / kNsPerS);
  ts.tv_nsec = static_cast<long>(deadlineNs % kNsPerS);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

class EventLoopTimer final : public PeriodicTimer {
 public:
  EventLoopTimer(int periodMs, std::function<void()> tick) : tick_(std::move(tick)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(periodMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    timer_.start();
  }

  void Cancel() override {
    cancelled_ = true;
    if (QThread::currentThread() == timer_.thread()) timer_.stop();
    else QMetaObject::invokeMethod(&timer_, "stop", Qt::QueuedConnection);
  }

  // The thread is compared first: only the timer's own thread reads `inTick_`.
  bool InsideTick() const override { return QThread::currentThread() == timer_.thread() && inTick_; }

 private:
  void Fire() {
    if (cancelled_) return;
    inTick_ = true;
    tick_();
    inTick_ = false;
  }

  std::function<void()> tick_;
  QTimer timer_;
  std::atomic<bool> cancelled_{false};
  bool inTick_ = false;
};

// Sleeps to absolute deadlines, start + n x period: a relative sleep would add every
// wake-up's lateness to the song. A late wake-up runs the ticks it owes at once.
class TimerThread final : public PeriodicTimer {
 public:
  TimerThread(const DeadlineClock& clock, const TimerThreadOptions& options, std::function<void()> tick)
      : clock_(clock), options_(options), tick_(std::move(tick)), thread_([this] { Run(); }) {}

  ~TimerThread() override {
    Cancel();
    assert(!InsideTick() && "a timer thread cannot be destroyed from its own tick");
    if (InsideTick()) thread_.detach();
    else thread_.join();
  }

  void Cancel() override { cancelled_ = true; }

  bool InsideTick() const override { return tickThread_.load() == std::this_thread::get_id(); }

 private:
  void Run() {
    tickThread_ = std::this_thread::get_id();
    // Where the system refuses real-time scheduling, the thread runs at normal priority and
    // nothing is said.
    PrepareThisThreadForTicks(options_.realTimePriority);
    const int64_t period = int64_t{options_.periodMs} * kNsPerMs;
    int64_t deadline = clock_.nowNs() + (options_.firstTickAtOnce ? 0 : period);
    while (!cancelled_) {
      clock_.sleepUntilNs(deadline);
      if (cancelled_) break;
      tick_();
      deadline += period;
    }
  }

  DeadlineClock clock_;
  TimerThreadOptions options_;
  std::function<void()> tick_;
  std::atomic<bool> cancelled_{false};
  std::atomic<std::thread::id> tickThread_{};
  std::thread thread_;  // last: it starts running once everything above is set
};

}  // namespace

DeadlineClock DeadlineClock::Monotonic() { return {MonotonicNowNs, SleepUntilMonotonicNs}; }

SystemTimerService::SystemTimerService(DeadlineClock clock) : clock_(std::move(clock)) {}

std::unique_ptr<PeriodicTimer> SystemTimerService::StartEventLoopTimer(int periodMs,
                                                                       std::function<void()> tick) {
  return std::make_unique<EventLoopTimer>(periodMs, std::move(tick));
}

std::unique_ptr<PeriodicTimer> SystemTimerService::StartTimerThread(const TimerThreadOptions& options,
                                                                    std::function<void()> tick) {
  try {
    return std::make_unique<TimerThread>(clock_, options, std::move(tick));
  } catch (const std::system_error&) {
    return nullptr;
  }
}

bool SystemTimerService::ClockCanKeep(int periodMs) {
  timespec res{};
  if (periodMs <= 0 || clock_getres(CLOCK_MONOTONIC, &res) != 0) return false;
  return int64_t{res.tv_sec} * kNsPerS + res.tv_nsec <= int64_t{periodMs} * kNsPerMs;
}

}  // namespace platform
