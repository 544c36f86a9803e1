// A loaded song whose tick runs on the machine's own timer threads, beside the test's thread,
// for the tests that race the tick against loads, seeks and stops. The only rung whose ticks
// are not driven by hand; the test waits for them without sleeping.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "LoadedSong.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/SequencerState.h"

class ThreadedTicks : public LoadedSong {
 protected:
  ThreadedTicks()
      : LoadedSong([](PlatformLayers& layers) { layers.timers = std::make_unique<platform::SystemTimerService>(); }) {}

  // Waits, yielding, until the song clock the ticks move holds `reached`; false after `limit`.
  bool AwaitSongClock(const std::function<bool(double)>& reached, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!reached(app().songClock().Clock)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }
};
