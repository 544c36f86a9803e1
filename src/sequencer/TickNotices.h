// Work that the sequencer tick leaves for the user-interface thread: what a seek or a locator
// jump made inside the tick changes of the windows, the audio players and the lyric display,
// and the metronome's sample clicks.
// Engine code posts without asking where it runs: posted on the user-interface thread outside a
// tick, a notice is applied before Post returns; posted from inside the tick (on any thread),
// it is queued lock-free, allocating nothing, and the user-interface thread applies it as soon
// as it is woken. What a notice changes of the windows goes to the engine's SongDisplay.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class App;
namespace platform {
class UiWakeup;
}

class TickNotices {
 public:
  explicit TickNotices(App& app);
  ~TickNotices();
  TickNotices(const TickNotices&) = delete;
  TickNotices& operator=(const TickNotices&) = delete;

  // Any thread.
  void PostLocatorButtons();
  void PostSecondTrackSeek(int32_t ms);
  void PostSecondTrackPitch();
  void PostLyricReset();
  // The metronome sample of the first beat of a bar (accent) or of any other beat.
  void PostSampleClick(bool accent);

  // User-interface thread: applies everything pending. Runs by itself once woken.
  void Drain();

 private:
  // Applies at once outside a tick on the user-interface thread, else wakes that thread.
  void Wake();

  App& app_;
  std::atomic<bool> locatorButtons_{false};
  std::atomic<int32_t> secondTrackSeekMs_{-1};  // -1: none
  std::atomic<bool> secondTrackPitch_{false};
  std::atomic<bool> lyricReset_{false};
  std::atomic<bool> accentClick_{false};
  std::atomic<bool> beatClick_{false};
  std::unique_ptr<platform::UiWakeup> wakeup_;
};
