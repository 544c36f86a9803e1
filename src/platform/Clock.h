// Time sources: the steady clock of the machine, and a clock that tests move by hand.
// Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed start; never goes back.
  virtual double NowMs() const = 0;
  // Waits `ms` milliseconds of this clock: the pauses some devices need, such as after a port opens.
  virtual void SleepMs(double ms) = 0;
};

class SteadyClock final : public Clock {
 public:
  double NowMs() const override {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepMs(double ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
  }
};

class ManualClock final : public Clock {
 public:
  double NowMs() const override { return now_.load(); }
  // A pause moves the clock on at once.
  void SleepMs(double ms) override {
    if (ms > 0) advance(ms);
  }
  void advance(double ms) { now_.store(now_.load() + ms); }
  void set(double ms) { now_.store(ms); }

 private:
  std::atomic<double> now_{0};
};

}  // namespace platform
