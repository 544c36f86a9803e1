// Periodic timers that drive the sequencer tick: one on the user-interface thread's event
// loop, and threads of our own that sleep to absolute deadlines.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct TimerThreadOptions {
  int periodMs = 10;
  bool firstTickAtOnce = false;   // else the first tick comes one period after the start
  bool realTimePriority = false;  // asks for SCHED_FIFO; runs at normal priority where refused
};

// A running periodic call.
class PeriodicTimer {
 public:
  // Stops the ticks and waits for one that is running. Never destroy a timer from inside its
  // own tick.
  virtual ~PeriodicTimer() = default;
  // No tick begins after this returns. Any thread, also from inside a tick; never waits.
  virtual void Cancel() = 0;
  // True when called from inside one of this timer's ticks.
  virtual bool InsideTick() const = 0;
};

class TimerService {
 public:
  virtual ~TimerService() = default;
  // Ticks every period on the calling thread's event loop. User-interface thread.
  virtual std::unique_ptr<PeriodicTimer> StartEventLoopTimer(int periodMs, std::function<void()> tick) = 0;
  // Ticks on a thread of its own; nothing when no thread can be made.
  virtual std::unique_ptr<PeriodicTimer> StartTimerThread(const TimerThreadOptions& options,
                                                          std::function<void()> tick) = 0;
  // Whether the machine's clock can time ticks of this period.
  virtual bool ClockCanKeep(int periodMs) = 0;
};

// Monotonic nanoseconds and the sleep to an absolute deadline on that time.
struct DeadlineClock {
  std::function<int64_t()> nowNs;
  std::function<void(int64_t deadlineNs)> sleepUntilNs;
  // CLOCK_MONOTONIC with clock_nanosleep(TIMER_ABSTIME).
  static DeadlineClock Monotonic();
};

class SystemTimerService final : public TimerService {
 public:
  explicit SystemTimerService(DeadlineClock clock = DeadlineClock::Monotonic());
  std::unique_ptr<PeriodicTimer> StartEventLoopTimer(int periodMs, std::function<void()> tick) override;
  std::unique_ptr<PeriodicTimer> StartTimerThread(const TimerThreadOptions& options,
                                                  std::function<void()> tick) override;
  bool ClockCanKeep(int periodMs) override;

 private:
  DeadlineClock clock_;
};

}  // namespace platform
