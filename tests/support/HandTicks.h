// The sequencer tick driven by hand as its timer drives it: the hand-moved clock moves on by
// the timer's period, then the live back-end fires. A stopped timer leaves no back-end, so
// nothing ticks until the timer starts again.
#pragma once

#include <functional>

class App;
class ScriptedTimerService;
namespace platform {
class ManualClock;
}

struct HandTicks {
  App& app;
  platform::ManualClock& clock;
  ScriptedTimerService& timers;

  // Starts the sequencer timer in mode 0 at `periodMs`; false when it does not run.
  bool Start(int periodMs = 10) const;
  void Tick(int count = 1) const;
  // Ticks until `done` holds, at most `limit` times; the ticks it took.
  int TickUntil(const std::function<bool()>& done, int limit = 100000) const;
};
