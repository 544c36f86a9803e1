// A loaded song whose tick runs on the machine's own timer threads, beside the test's thread,
// for the tests that race the tick against loads, seeks and stops. The only rung whose ticks
// are not driven by hand; the test waits for them without sleeping.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LoadedSong.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/SequencerState.h"
#include "support/SmfBuilder.h"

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

struct Marker {
  int32_t ms;
  std::string label;
};

// A song that keeps its tick busy: 1 tick = 1 ms, a marker per locator, and notes of 15 ms
// every 20 ms on `channel` for 20 s.
inline std::string SongWithMarkers(const std::vector<Marker>& markers, int channel) {
  SmfBuilder smf(1, 500);
  smf.Tempo(0, 500000);
  int32_t at = 0;
  for (const Marker& m : markers) {
    smf.Marker(static_cast<uint32_t>(m.ms - at), m.label);
    at = m.ms;
  }
  smf.Track();
  for (int n = 0; n < 1000; ++n) {
    const int note = 40 + (n * 7) % 50;
    smf.NoteOn(n == 0 ? 3 : 5, channel, note, 100).NoteOff(15, channel, note);
  }
  return smf.Bytes();
}
