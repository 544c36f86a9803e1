// Sequencer timer back-ends whose ticks a test fires by hand, and the service that makes
// them, remembering what was started. User-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/PeriodicTimer.h"

class ScriptedTimerService;

// A back-end whose ticks the test fires by hand.
class HandTimer final : public platform::PeriodicTimer {
 public:
  HandTimer(ScriptedTimerService& service, std::function<void()> tick);
  ~HandTimer() override;
  void Cancel() override;
  bool InsideTick() const override { return firing_; }
  void Fire() {
    if (cancelled_) return;
    firing_ = true;
    tick_();
    firing_ = false;
  }

 private:
  ScriptedTimerService& service_;
  std::function<void()> tick_;
  bool cancelled_ = false;
  bool firing_ = false;
};

class ScriptedTimerService final : public platform::TimerService {
 public:
  struct Start {
    bool eventLoop;
    platform::TimerThreadOptions options;
  };

  std::unique_ptr<platform::PeriodicTimer> StartEventLoopTimer(int periodMs, std::function<void()> tick) override;
  std::unique_ptr<platform::PeriodicTimer> StartTimerThread(const platform::TimerThreadOptions& options,
                                                            std::function<void()> tick) override;
  bool ClockCanKeep(int) override { return clockCanKeep; }

  // The one back-end alive; fails the test when there is not exactly one.
  HandTimer& Live();

  bool refuseThreads = false;
  bool refuseEventLoop = false;
  bool clockCanKeep = true;
  std::vector<Start> starts;
  std::set<HandTimer*> alive;
  int destroyedInsideTick = 0;
  // Runs whenever a back-end is cancelled: the moment its last tick is behind it.
  std::function<void()> onCancel;
};

// A deadline clock that never waits: a timer thread of `platform::SystemTimerService` on it
// ticks as fast as it can, each tick one period later on this clock. Any thread.
platform::DeadlineClock FreeRunningClock();
