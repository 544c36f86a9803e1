// The sequencer timer: starts and stops the one back-end that drives the tick, in the timer
// mode of "MTTASK MidiEngine". Mode 0 ticks on the user-interface thread's event loop; modes 1
// to 4 on timer threads of ours. The entry points keep their given names: the timer queue
// (mode 3) and the thread timer (mode 4) are members here too.
//
// Start and stop run on the user-interface thread, except that the tick may stop its own
// timer from inside a tick, on whatever thread it runs.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "sequencer/SequencerState.h"

class App;
namespace platform {
class PeriodicTimer;
class TimerService;
}  // namespace platform

// The tick the back-ends run; its argument is the timer mode that runs it (0 to 4).
using SequencerTickFn = std::function<void(uint8_t mode)>;

struct SequencerTimer {
  SharedFlag Running;                  // a back-end drives the tick
  std::atomic<uint8_t> TimerMode{0};   // the mode of the running back-end
  std::atomic<int32_t> Period{0};      // its tick period, ms
  std::atomic<int32_t> MultimediaTimerId{0};  // nonzero while the mode 1 or 2 timer exists
  std::atomic<int32_t> QueueTimerHandle{0};   // nonzero while the mode 3 timer exists
};

class modMultimediaTimer {
 public:
  // A nonzero `fixedPeriodMs` ticks at that period whatever "RisTimer" says (the drum-style
  // clock's 10 ms).
  modMultimediaTimer(App& app, platform::TimerService& timers, SequencerTickFn tick, int32_t fixedPeriodMs = 0);
  // Stops every back-end and waits for a tick that is running. User-interface thread.
  ~modMultimediaTimer();
  modMultimediaTimer(const modMultimediaTimer&) = delete;
  modMultimediaTimer& operator=(const modMultimediaTimer&) = delete;

  // Starts the tick in the mode of "MTTASK MidiEngine" at the period "RisTimer". Nothing
  // while `Running` is set. A mode whose back-end cannot start is said once, and the tick
  // runs in mode 0 instead; when nothing can start, `Running` stays clear.
  void StartSequencerTimer();
  // Stops it. Nothing unless `Running` is set. Also from inside the tick.
  void StopSequencerTimer();
  // Stops every back-end, also one that stopped itself and may still finish its last tick,
  // and returns once no tick runs. User-interface thread, outside the tick.
  void StopAll();

  // Mode 3: the first tick comes at once, then one every period.
  void StartTimerQueue();
  void StopTimerQueue();
  // Mode 4: ticks every `periodMs`; 0 stops.
  void SetThreadTimer(int32_t periodMs);
  // Tells the user when the machine's clock cannot time the thread timer's period.
  void CheckThreadTimer();

  const SequencerTimer& state() const { return state_; }
  // The period the tick runs at, ms: the running back-end's, else the one a start would take.
  // The song clock moves on by this period times the tempo factor at each tick, so the clock
  // step is taken from here and the two never disagree. Any thread.
  int32_t PeriodMs() const;
  double ClockStep(double tempoFactor) const { return PeriodMs() * tempoFactor; }

  // The tick entry points of the thread back-ends: the multimedia timer (modes 1 and 2), the
  // timer queue (mode 3) and the thread timer (mode 4). Each runs the one sequencer tick on
  // its back-end's thread; mode 0 ticks as the main window's MIDITIMER.
  void MultimediaTimerTick(uint8_t mode);
  void TimerQueueTick();
  void ThreadTimerTick();

 private:
  using TimerPtr = std::unique_ptr<platform::PeriodicTimer>;

  int32_t StartPeriodMs() const;
  bool StartLocked(uint8_t mode, int32_t periodMs);
  TimerPtr TakeLocked(uint8_t mode);
  void StopBackEnd(uint8_t mode);
  void WaitForRetired(std::unique_lock<std::mutex>& lock);
  void Tick(uint8_t mode);

  App& app_;
  platform::TimerService& timers_;
  SequencerTickFn tick_;
  int32_t fixedPeriodMs_ = 0;
  SequencerTimer state_;

  // Guards the back-ends and `Running`. Never held while waiting for a tick to finish: a tick
  // that stops its own timer takes it.
  std::mutex mutex_;
  std::array<TimerPtr, 5> backEnds_;  // by mode
  // A back-end that stopped itself from inside its tick; freed on the user-interface thread.
  TimerPtr retired_;
  std::array<bool, 5> unavailable_{};  // modes whose back-end could not start in this run
  int32_t nextTimerId_ = 1;
};
