// The sequencer timer: which back-end each mode starts, start and stop guards, stops from
// inside the tick, and the fall-back when a back-end cannot start. The scripted service fires
// ticks by hand; the last tests run the real back-ends.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/AppFixture.h"
#include "support/EventLoop.h"
#include "support/TimerDoubles.h"

namespace {

class SequencerTimerTest : public AppFixture {
 protected:
  void SetUp() override {
    app().options().SetDefaultOptions();
    S().RisTimer = 7;
  }

  // A timer over the scripted service whose tick records the mode it was run in and then
  // does what `onTick` says.
  std::unique_ptr<modMultimediaTimer> MakeTimer() {
    return std::make_unique<modMultimediaTimer>(app(), service, [this](uint8_t mode) {
      ticks.push_back(mode);
      if (onTick) onTick();
    });
  }

  // True when the box was shown exactly once.
  bool SaidNotSupported() {
    int n = 0;
    for (const auto& d : dialogs().shown())
      n += d.text == "Multitasking mode not supported" && d.title == "Lyravox";
    return n == 1;
  }

  ScriptedTimerService service;
  std::vector<uint8_t> ticks;
  std::function<void()> onTick;
};

struct ModeCase {
  uint8_t mode;
  bool eventLoop, realTime, firstTickAtOnce;
};

constexpr ModeCase kModes[] = {
    {0, true, false, false},  // the user-interface thread's event loop
    {1, false, false, false},
    {2, false, true, false},  // asks for real-time priority
    {3, false, false, true},  // the first tick comes at once
    {4, false, false, false},
};

TEST_F(SequencerTimerTest, EachModeStartsItsBackEndOnceAndStopsItOnce) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(int{c.mode});
    S().MTTaskMidiEngine = c.mode;
    service.starts.clear();
    ticks.clear();
    auto timer = MakeTimer();

    timer->StartSequencerTimer();
    timer->StartSequencerTimer();
    ASSERT_EQ(service.starts.size(), 1u);
    EXPECT_EQ(service.starts[0].eventLoop, c.eventLoop);
    EXPECT_EQ(service.starts[0].options.periodMs, 7);
    EXPECT_EQ(service.starts[0].options.realTimePriority, c.realTime);
    EXPECT_EQ(service.starts[0].options.firstTickAtOnce, c.firstTickAtOnce);
    EXPECT_TRUE(timer->state().Running);
    EXPECT_EQ(timer->state().TimerMode, c.mode);

    service.Live().Fire();
    EXPECT_EQ(ticks, std::vector<uint8_t>{c.mode});

    timer->StopSequencerTimer();
    EXPECT_FALSE(timer->state().Running);
    EXPECT_TRUE(service.alive.empty());
    timer->StopSequencerTimer();
    EXPECT_FALSE(timer->state().Running);

    timer->StartSequencerTimer();
    EXPECT_EQ(service.starts.size(), 2u);
    timer->StopSequencerTimer();
  }
}

TEST_F(SequencerTimerTest, HandlesShowWhichBackEndRunsAndAStopWhileStoppedLeavesThem) {
  auto timer = MakeTimer();
  S().MTTaskMidiEngine = 2;
  timer->StartSequencerTimer();
  const int32_t id = timer->state().MultimediaTimerId;
  EXPECT_NE(id, 0);
  EXPECT_EQ(timer->state().QueueTimerHandle, 0);
  timer->StopSequencerTimer();
  EXPECT_EQ(timer->state().MultimediaTimerId, 0);

  S().MTTaskMidiEngine = 3;
  timer->StartTimerQueue();  // running outside the guard of StartSequencerTimer
  const int32_t queue = timer->state().QueueTimerHandle;
  EXPECT_NE(queue, 0);
  timer->StopSequencerTimer();  // not running: touches nothing
  EXPECT_EQ(timer->state().QueueTimerHandle, queue);
  EXPECT_EQ(service.alive.size(), 1u);
  timer->StartTimerQueue();  // exists already: no second one
  EXPECT_EQ(service.alive.size(), 1u);
  timer->StopTimerQueue();
  EXPECT_EQ(timer->state().QueueTimerHandle, 0);
  EXPECT_TRUE(service.alive.empty());
}

TEST_F(SequencerTimerTest, ThreadTimerPeriodZeroStops) {
  auto timer = MakeTimer();
  timer->SetThreadTimer(25);
  ASSERT_EQ(service.starts.size(), 1u);
  EXPECT_EQ(service.starts[0].options.periodMs, 25);
  timer->SetThreadTimer(0);
  EXPECT_TRUE(service.alive.empty());
}

TEST_F(SequencerTimerTest, TheTickCanStopItsOwnTimerInEveryMode) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(int{c.mode});
    S().MTTaskMidiEngine = c.mode;
    ticks.clear();
    auto timer = MakeTimer();
    onTick = [&] { timer->StopSequencerTimer(); };
    timer->StartSequencerTimer();
    HandTimer& first = service.Live();
    first.Fire();
    EXPECT_FALSE(timer->state().Running);
    first.Fire();  // cancelled: no second tick
    EXPECT_EQ(ticks.size(), 1u);

    // The stopped back-end is freed by the next start, not inside its own tick.
    onTick = nullptr;
    timer->StartSequencerTimer();
    EXPECT_TRUE(timer->state().Running);
    EXPECT_EQ(service.alive.size(), 1u);
    timer->StopSequencerTimer();
  }
  EXPECT_EQ(service.destroyedInsideTick, 0);
}

TEST_F(SequencerTimerTest, ABackEndThatCannotStartFallsBackToMode0AndSaysSoOnce) {
  service.refuseThreads = true;
  S().MTTaskMidiEngine = 1;
  auto timer = MakeTimer();
  timer->StartSequencerTimer();
  EXPECT_TRUE(timer->state().Running);
  EXPECT_EQ(timer->state().TimerMode, 0);
  ASSERT_EQ(service.starts.size(), 1u);
  EXPECT_TRUE(service.starts[0].eventLoop);
  service.Live().Fire();
  EXPECT_EQ(ticks, std::vector<uint8_t>{0});

  timer->StopSequencerTimer();
  timer->StartSequencerTimer();
  EXPECT_TRUE(timer->state().Running);
  EXPECT_TRUE(SaidNotSupported());
  timer->StopSequencerTimer();
}

TEST_F(SequencerTimerTest, WhenNothingCanStartRunningStaysClear) {
  service.refuseThreads = true;
  service.refuseEventLoop = true;
  auto timer = MakeTimer();
  for (uint8_t mode : {0, 4}) {
    S().MTTaskMidiEngine = mode;
    timer->StartSequencerTimer();
    EXPECT_FALSE(timer->state().Running) << int{mode};
  }
  EXPECT_TRUE(SaidNotSupported());
}

TEST_F(SequencerTimerTest, APeriodBelowOneMillisecondRunsAtOne) {
  auto timer = MakeTimer();
  for (int32_t period : {0, -5}) {
    S().RisTimer = period;
    timer->StartSequencerTimer();
    ASSERT_FALSE(service.starts.empty());
    EXPECT_EQ(service.starts.back().options.periodMs, 1) << period;
    timer->StopSequencerTimer();
  }
}

TEST_F(SequencerTimerTest, AModeOutside0To4StartsNothing) {
  S().MTTaskMidiEngine = 5;
  auto timer = MakeTimer();
  timer->StartSequencerTimer();
  EXPECT_FALSE(timer->state().Running);
  EXPECT_TRUE(service.starts.empty());
}

TEST_F(SequencerTimerTest, CheckThreadTimerOnlyInforms) {
  S().MTTaskMidiEngine = 4;
  auto timer = MakeTimer();
  timer->CheckThreadTimer();
  EXPECT_TRUE(dialogs().shown().empty());
  service.clockCanKeep = false;
  timer->CheckThreadTimer();
  EXPECT_TRUE(SaidNotSupported());
  timer->StartSequencerTimer();
  EXPECT_EQ(timer->state().TimerMode, 4);
  timer->StopSequencerTimer();
}

// ---- The real back-ends ----

// Waits, handling events (the mode-0 timer's), until `done` or a generous time has passed.
bool WaitFor(const std::function<bool()>& done) { return ProcessEventsUntil(done, 20000); }

TEST_F(SequencerTimerTest, RealBackEndsTickAndStopFromInsideTheTick) {
  platform::SystemTimerService real;
  S().RisTimer = 1;
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(int{c.mode});
    S().MTTaskMidiEngine = c.mode;
    std::atomic<int> count{0};
    std::atomic<int> wrongMode{0};
    modMultimediaTimer* self = nullptr;
    auto timer = std::make_unique<modMultimediaTimer>(app(), real, [&](uint8_t mode) {
      if (mode != c.mode) ++wrongMode;
      if (++count == 3) self->StopSequencerTimer();
    });
    self = timer.get();
    timer->StartSequencerTimer();
    ASSERT_TRUE(WaitFor([&] { return !timer->state().Running; }));
    timer.reset();  // waits for the last tick to end
    EXPECT_EQ(count, 3);
    EXPECT_EQ(wrongMode, 0);
  }
}

TEST_F(SequencerTimerTest, RealThreadStopsFromTheUserInterfaceThreadWhileTicking) {
  platform::SystemTimerService real;
  S().RisTimer = 1;
  S().MTTaskMidiEngine = 1;
  std::atomic<int> count{0};
  std::atomic<bool> stopReturned{false};
  std::atomic<int> ticksAfterStop{0};
  modMultimediaTimer timer(app(), real, [&](uint8_t) {
    if (stopReturned) ++ticksAfterStop;
    ++count;
  });
  // A tick of one round that came after its stop returned would show in a later round.
  for (int round = 0; round < 20; ++round) {
    const int before = count;
    stopReturned = false;
    timer.StartSequencerTimer();
    ASSERT_TRUE(WaitFor([&] { return count > before + 1; }));
    timer.StopSequencerTimer();
    stopReturned = true;
    EXPECT_FALSE(timer.state().Running);
  }
  EXPECT_EQ(ticksAfterStop, 0);
}

TEST(SystemTimerService, TheMonotonicClockKeepsAMillisecondPeriod) {
  platform::SystemTimerService real;
  EXPECT_TRUE(real.ClockCanKeep(1));
  EXPECT_FALSE(real.ClockCanKeep(0));
}

}  // namespace
