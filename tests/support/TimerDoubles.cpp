/*
 * Hands out timers that do not tick by themselves. The service logs each start it grants, and a
 * HandTimer enters itself in `alive` until it is destroyed, which is how Live finds the one to
 * fire. The service must outlive its timers, since they hold a reference to it.
 */
#include "support/TimerDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

std::unique_ptr<platform::PeriodicTimer> ScriptedTimerService::StartEventLoopTimer(int periodMs,
                                                                                   std::function<void()> tick) {
  // A refused start returns null and leaves no entry in `starts`.
  if (refuseEventLoop) return nullptr;
  platform::TimerThreadOptions o;
  o.periodMs = periodMs;
  starts.push_back({true, o});
  return std::make_unique<HandTimer>(*this, std::move(tick));
}

std::unique_ptr<platform::PeriodicTimer> ScriptedTimerService::StartTimerThread(
    const platform::TimerThreadOptions& options, std::function<void()> tick) {
  if (refuseThreads) return nullptr;
  starts.push_back({false, options});
  return std::make_unique<HandTimer>(*this, std::move(tick));
}

HandTimer& ScriptedTimerService::Live() {
  EXPECT_EQ(alive.size(), 1u);
  return **alive.begin();
}

HandTimer::HandTimer(ScriptedTimerService& service, std::function<void()> tick)
    : service_(service), tick_(std::move(tick)) {
  service_.alive.insert(this);
}

void HandTimer::Cancel() {
  cancelled_ = true;
  if (service_.onCancel) service_.onCancel();
}

HandTimer::~HandTimer() {
  // firing_ is still set while tick_ runs, so this counts a timer deleted by its own callback.
  if (firing_) ++service_.destroyedInsideTick;
  service_.alive.erase(this);
}

platform::DeadlineClock FreeRunningClock() {
  auto now = std::make_shared<std::atomic<int64_t>>(0);
  // Both functions share one counter through `now`; waiting jumps it forward to the deadline, and
  // a past deadline leaves it alone.
  return {[now] { return now->load(); },
          [now](int64_t deadline) {
            if (deadline > now->load()) now->store(deadline);
            std::this_thread::yield();
          }};
}
