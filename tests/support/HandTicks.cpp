/*
 * Stands in for waiting: a tick moves the manual clock by one period and then fires the timer
 * double, if the sequencer timer is running.
 */
#include "support/HandTicks.h"

#include <algorithm>

#include "app/App.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/TimerDoubles.h"

bool HandTicks::Start(int periodMs) const {
  app.settings().MTTaskMidiEngine = 0;
  app.settings().RisTimer = periodMs;
  app.timer().StartSequencerTimer();
  return bool(app.timer().state().Running);
}

void HandTicks::Tick(int count) const {
  for (int i = 0; i < count; ++i) {
    const bool running = bool(app.timer().state().Running);
    const int period = running ? app.timer().state().Period.load() : int{app.settings().RisTimer};
    // With the timer stopped the clock still moves, by the RisTimer setting, and a period of 0
    // counts as 1.
    clock.advance(std::max(period, 1));
    if (running) timers.Live().Fire();
  }
}

int HandTicks::TickUntil(const std::function<bool()>& done, int limit) const {
  int ticks = 0;
  while (!done() && ticks < limit) {
    Tick();
    ++ticks;
  }
  return ticks;
}
