// A song fixture whose sequencer tick runs on a real timer thread (timer mode 1), for the
// ThreadSanitizer cases of changes made while the song plays.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/PeriodicTimer.h"
#include "sequencer/MidiEngine.h"
#include "support/SongFixture.h"

class TimerThreadSong : public SongFixture {
 protected:
  TimerThreadSong()
      : SongFixture([](PlatformLayers& layers) { layers.timers = std::make_unique<platform::SystemTimerService>(); }) {}

  // Waits, yielding, until the song clock holds `reached`; false after 20 s.
  bool AwaitClock(const std::function<bool(double)>& reached) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reached(M().songClock().Clock)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }
};
