// Work that the sequencer tick leaves for the user-interface thread: what a seek or a locator
// jump made inside the tick changes of the windows, the audio players and the lyric display.
// Posting is lock-free and allocates nothing, so the tick may post on any thread; the
// user-interface thread applies what is pending as soon as it is woken.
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

  // User-interface thread: applies everything pending. Runs by itself once woken.
  void Drain();

 private:
  void Wake();

  App& app_;
  std::atomic<bool> locatorButtons_{false};
  std::atomic<int32_t> secondTrackSeekMs_{-1};  // -1: none
  std::atomic<bool> secondTrackPitch_{false};
  std::atomic<bool> lyricReset_{false};
  std::unique_ptr<platform::UiWakeup> wakeup_;
};
