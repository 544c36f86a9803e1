// Which thread may run a member of the sequencer, checked in debug builds: the tick's entry
// runs inside a timer back-end's call (on the user-interface thread in timer mode 0, on the
// timer's own thread in modes 1 to 4) or, ticked by hand, on the user-interface thread while
// no timer thread ticks; the windows' entry points run on the user-interface thread, some of
// them also inside the tick (a locator jump, the restart of an MGV song). With NDEBUG every
// check and mark compiles to nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class TickGate;
struct SequencerTimer;

class ThreadRoles {
 public:
  // Built on the user-interface thread: the thread the App is built on.
  ThreadRoles();

  // For its scope, the calling thread runs a timer back-end's call of the tick in `mode`.
  // Made by the tick function the timer back-ends are given.
  class TimerCall {
   public:
    TimerCall(ThreadRoles& roles, uint8_t mode);
    ~TimerCall();
    TimerCall(const TimerCall&) = delete;
    TimerCall& operator=(const TimerCall&) = delete;

   private:
#ifndef NDEBUG
    ThreadRoles& roles_;
#endif
  };

  // The sequencer tick's entry.
  void AssertTickThread(const SequencerTimer& timer) const;
  // A member only the windows' side runs.
  void AssertUiThread() const;
  // A member the windows' side runs and the tick runs inside itself.
  void AssertUiThreadOrTick(const TickGate& gate) const;

  bool OnUiThread() const { return std::this_thread::get_id() == ui_; }

 private:
  std::thread::id ui_;
  // The thread inside a timer back-end's call, none outside one.
  std::atomic<std::thread::id> timerCall_{};
  // The mode of that call.
  std::atomic<uint8_t> timerCallMode_{0};
};
