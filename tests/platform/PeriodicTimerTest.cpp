// Timer threads keep absolute deadlines. Time here is a test's: the sleeps return at once, one
// of them late, and the deadlines the thread asks for are compared.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/PeriodicTimer.h"
#include "platform/ThreadPriority.h"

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

struct TickSchedule {
  int policy = -1;
  int priority = -1;
  int nice = 0;
  long slackNs = -1;
};

// The tick thread is set up on its own thread: no timer slack, SCHED_FIFO when asked and
// allowed, and otherwise the niceness it was made with (setting its slice must not reset it).
TEST(TimerThread, TickThreadWakesWithoutSlackAndKeepsItsNiceness) {
  struct Case {
    const char* name;
    bool realTime;
  };
  for (const Case c : {Case{"normal priority", false}, Case{"real time asked", true}}) {
    SCOPED_TRACE(c.name);
    ScriptedDeadlines time(1, 0);
    platform::SystemTimerService service(time.Clock());
    TickSchedule seen;
    // Made from a thread five steps nicer than the test's, which the tick thread inherits.
    std::thread([&] {
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
      platform::TimerThreadOptions options;
      options.realTimePriority = c.realTime;
      auto timer = service.StartTimerThread(options, [&] {
        sched_param param{};
        pthread_getschedparam(pthread_self(), &seen.policy, &param);
        seen.priority = param.sched_priority;
        seen.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        seen.slackNs = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
      });
      ASSERT_NE(timer, nullptr);
      time.WaitUntilHeld();
      timer->Cancel();
      time.Release();
    }).join();
    if (c.realTime && seen.policy == SCHED_FIFO) {
      EXPECT_EQ(seen.priority, platform::TickRealTimePriority());
      EXPECT_LE(seen.slackNs, 1);  // newer kernels clear a real-time thread's slack
    } else {
      EXPECT_EQ(seen.policy, SCHED_OTHER);  // also where real time is refused
      EXPECT_EQ(seen.nice, 5);
      EXPECT_EQ(seen.slackNs, 1);
    }
  }
}

}  // namespace
