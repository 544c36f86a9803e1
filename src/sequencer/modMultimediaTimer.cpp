// The sequencer timer's start and stop. User-interface thread, except StopSequencerTimer,
// StopTimerQueue and SetThreadTimer(0), which the tick may call from inside itself on its own
// thread.
#include "sequencer/modMultimediaTimer.h"

#include <algorithm>

#include "app/App.h"
#include "app/Settings.h"
#include "platform/Dialogs.h"
#include "platform/PeriodicTimer.h"

namespace {

constexpr uint8_t kLastMode = 4;
constexpr char kAppTitle[] = "Lyravox";
constexpr char kModeNotSupported[] = "Multitasking mode not supported";

}  // namespace

modMultimediaTimer::modMultimediaTimer(App& app, platform::TimerService& timers, SequencerTickFn tick,
                                       int32_t fixedPeriodMs)
    : app_(app), timers_(timers), tick_(std::move(tick)), fixedPeriodMs_(fixedPeriodMs) {}

modMultimediaTimer::~modMultimediaTimer() { StopAll(); }

void modMultimediaTimer::StopAll() {
  std::array<TimerPtr, 5> stopping;
  TimerPtr retired;
  {
    std::lock_guard lock(mutex_);
    stopping = std::move(backEnds_);
    retired = std::move(retired_);
    state_.Running.Clear();
    state_.MultimediaTimerId = 0;
    state_.QueueTimerHandle = 0;
  }
  // Leaving this scope waits for any tick still running.
}

void modMultimediaTimer::StartSequencerTimer() {
  const Settings& s = app_.settings();
  const int32_t period = StartPeriodMs();
  uint8_t mode = s.MTTaskMidiEngine;
  bool tellUser = false;
  {
    std::unique_lock lock(mutex_);
    WaitForRetired(lock);
    if (state_.Running || mode > kLastMode) return;
    if (unavailable_[mode]) mode = 0;
    bool started = StartLocked(mode, period);
    if (!started && mode != 0) {
      unavailable_[mode] = true;
      tellUser = true;
      mode = 0;
      started = StartLocked(mode, period);
    }
    if (started) {
      state_.TimerMode = mode;
      state_.Period = period;
      state_.Running.Set();
    }
  }
  if (tellUser)
    app_.dialogs().Message(kAppTitle, kModeNotSupported, platform::MsgIcon::None, platform::MsgButtons::Ok);
}

void modMultimediaTimer::StopSequencerTimer() {
  TimerPtr stopping;
  {
    std::lock_guard lock(mutex_);
    if (!state_.Running) return;
    state_.Running.Clear();
    stopping = TakeLocked(state_.TimerMode);
  }
  // Outside the lock: this waits for a tick that is running, and that tick may be about to
  // take the lock to stop its own timer.
  stopping.reset();
}

void modMultimediaTimer::StartTimerQueue() {
  std::unique_lock lock(mutex_);
  WaitForRetired(lock);
  StartLocked(3, StartPeriodMs());
}

void modMultimediaTimer::StopTimerQueue() { StopBackEnd(3); }

void modMultimediaTimer::SetThreadTimer(int32_t periodMs) {
  StopBackEnd(4);
  if (periodMs <= 0) return;
  std::unique_lock lock(mutex_);
  WaitForRetired(lock);
  StartLocked(4, periodMs);
}

void modMultimediaTimer::CheckThreadTimer() {
  if (!timers_.ClockCanKeep(StartPeriodMs()))
    app_.dialogs().Message(kAppTitle, kModeNotSupported, platform::MsgIcon::None, platform::MsgButtons::Ok);
}

int32_t modMultimediaTimer::PeriodMs() const {
  const int32_t running = state_.Period;
  return state_.Running && running > 0 ? running : StartPeriodMs();
}

// "RisTimer" as the settings' reader checked it. Only a value set around the reader can be
// below 1 ms; it ticks at 1 ms rather than spin, and the clock step follows it.
int32_t modMultimediaTimer::StartPeriodMs() const {
  if (fixedPeriodMs_ > 0) return fixedPeriodMs_;
  return std::max<int32_t>(app_.settings().RisTimer, 1);
}

// Starts the back-end of `mode` unless it exists; true when it runs.
bool modMultimediaTimer::StartLocked(uint8_t mode, int32_t periodMs) {
  if (backEnds_[mode]) return true;
  auto tick = [this, mode] { Tick(mode); };
  if (mode == 0) {
    backEnds_[0] = timers_.StartEventLoopTimer(periodMs, tick);
    return backEnds_[0] != nullptr;
  }
  platform::TimerThreadOptions options;
  options.periodMs = periodMs;
  options.realTimePriority = mode == 2;
  options.firstTickAtOnce = mode == 3;
  backEnds_[mode] = timers_.StartTimerThread(options, tick);
  if (!backEnds_[mode]) return false;
  if (mode == 1 || mode == 2) state_.MultimediaTimerId = nextTimerId_++;
  if (mode == 3) state_.QueueTimerHandle = nextTimerId_++;
  return true;
}

// Takes the back-end of `mode` out and cancels it. One whose tick is calling this cannot be
// waited for on its own thread: it is kept as retired and freed by the next start.
modMultimediaTimer::TimerPtr modMultimediaTimer::TakeLocked(uint8_t mode) {
  TimerPtr t = std::move(backEnds_[mode]);
  if (mode == 1 || mode == 2) state_.MultimediaTimerId = 0;
  if (mode == 3) state_.QueueTimerHandle = 0;
  if (!t) return nullptr;
  t->Cancel();
  if (!t->InsideTick()) return t;
  TimerPtr displaced = std::move(retired_);
  retired_ = std::move(t);
  return displaced;
}

void modMultimediaTimer::StopBackEnd(uint8_t mode) {
  TimerPtr stopping;
  {
    std::lock_guard lock(mutex_);
    stopping = TakeLocked(mode);
  }
  stopping.reset();
}

// A back-end that stopped itself may still be finishing its last tick; a new one starts only
// after it, so that two ticks never run at once.
void modMultimediaTimer::WaitForRetired(std::unique_lock<std::mutex>& lock) {
  while (retired_) {
    TimerPtr r = std::move(retired_);
    lock.unlock();
    r.reset();
    lock.lock();
  }
}

void modMultimediaTimer::Tick(uint8_t mode) {
  switch (mode) {
    case 1:
    case 2: MultimediaTimerTick(mode); break;
    case 3: TimerQueueTick(); break;
    case 4: ThreadTimerTick(); break;
    default:
      if (tick_) tick_(mode);
  }
}

void modMultimediaTimer::MultimediaTimerTick(uint8_t mode) {
  if (tick_) tick_(mode);
}

void modMultimediaTimer::TimerQueueTick() {
  if (tick_) tick_(3);
}

void modMultimediaTimer::ThreadTimerTick() {
  if (tick_) tick_(4);
}
