// Timer threads keep absolute deadlines. Time here is a test's: the sleeps return at once, one
// of them late, and the deadlines the thread asks for are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/PeriodicTimer.h"

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kStart = 5'000 * kMs;

// Sleeps that return at once, the one at `lateSleep` 25 ms late. After `freeSleeps` sleeps the
// thread is held until the test releases it.
class ScriptedDeadlines {
 public:
  ScriptedDeadlines(size_t freeSleeps, size_t lateSleep) : freeSleeps_(freeSleeps), lateSleep_(lateSleep) {}

  platform::DeadlineClock Clock() {
    return {[this] {
              std::lock_guard lock(mutex_);
              return now_;
            },
            [this](int64_t deadline) { Sleep(deadline); }};
  }

  // Waits until the thread is held; the deadlines it asked for until then.
  std::vector<int64_t> WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20), [this] { return asked_.size() > freeSleeps_; });
    return asked_;
  }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  void Sleep(int64_t deadline) {
    std::unique_lock lock(mutex_);
    asked_.push_back(deadline);
    if (asked_.size() > freeSleeps_) {
      cv_.notify_all();
      cv_.wait(lock, [this] { return released_; });
      return;
    }
    now_ = std::max(now_, deadline) + (asked_.size() == lateSleep_ ? 25 * kMs : 0);
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  int64_t now_ = kStart;
  std::vector<int64_t> asked_;
  size_t freeSleeps_, lateSleep_;
  bool released_ = false;
};

struct DeadlineCase {
  const char* name;
  bool firstTickAtOnce;
  int64_t firstDeadline;
};

TEST(TimerThread, SleepsToAbsoluteDeadlinesSoALateWakeUpDoesNotAddUp) {
  const DeadlineCase cases[] = {
      {"first tick one period after the start", false, kStart + 10 * kMs},
      {"first tick at once", true, kStart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr size_t kFree = 8;
    ScriptedDeadlines time(kFree, 3);
    platform::SystemTimerService service(time.Clock());
    platform::TimerThreadOptions options;
    options.periodMs = 10;
    options.firstTickAtOnce = c.firstTickAtOnce;
    std::atomic<int> ticks{0};
    auto timer = service.StartTimerThread(options, [&] { ++ticks; });
    ASSERT_TRUE(timer);

    const std::vector<int64_t> asked = time.WaitUntilHeld();
    ASSERT_EQ(asked.size(), kFree + 1);
    for (size_t k = 0; k < asked.size(); ++k)
      EXPECT_EQ(asked[k], c.firstDeadline + static_cast<int64_t>(k) * 10 * kMs) << "sleep " << k;
    EXPECT_EQ(ticks, static_cast<int>(kFree));

    timer->Cancel();
    time.Release();
    timer.reset();
    EXPECT_EQ(ticks, static_cast<int>(kFree));  // no tick after the cancel
  }
}

TEST(TimerThread, KnowsWhenItIsCalledFromInsideItsTick) {
  ScriptedDeadlines time(3, 0);
  platform::SystemTimerService service(time.Clock());
  std::atomic<int> inside{0};
  platform::PeriodicTimer* self = nullptr;
  std::atomic<bool> ready{false};
  auto timer = service.StartTimerThread({}, [&] {
    while (!ready) std::this_thread::yield();
    if (self->InsideTick()) ++inside;
  });
  self = timer.get();
  ready = true;
  time.WaitUntilHeld();
  EXPECT_FALSE(timer->InsideTick());
  EXPECT_EQ(inside, 3);
  timer->Cancel();
  time.Release();
}

}  // namespace
