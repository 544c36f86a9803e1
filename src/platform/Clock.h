// Time sources: the steady clock of the machine, and a clock that tests move by hand.
// Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed start; never goes back.
  virtual double NowMs() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double NowMs() const override {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  double NowMs() const override { return now_.load(); }
  void advance(double ms) { now_.store(now_.load() + ms); }
  void set(double ms) { now_.store(ms); }

 private:
  std::atomic<double> now_{0};
};

}  // namespace platform
