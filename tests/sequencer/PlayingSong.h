// A loaded song on open recording ports, for the seek, tempo, locator and muting tests: the
// synthesizer off, every channel without a known program (as at start-up), no window, and
// what the opening of the ports sent forgotten.
#pragma once

#include <string>
#include <vector>

#include "HandTicks.h"
#include "LoadedSong.h"

struct Settings;

class PlayingSong : public LoadedSong {
 protected:
  PlayingSong();

  // Defaults, the synthesizer off, no program known, the ports open; again after Restart().
  void Prepare();
  Settings& S();
  // The messages sent to port 0 and to the synthesizer since the last Forget, as hex.
  std::vector<std::string> Port0();
  std::vector<std::string> Synth();
  // The same with the hand-moved clock's time of each.
  std::vector<Sent> Port0Timed();
  void Forget();
  // Marks a note as sounding, as the tick leaves it after a note-on.
  void Sounding(int channel, int note);
  int32_t LastTime();
  // The tick driven by hand, as its timer drives it.
  HandTicks Ticks() { return {app(), clock(), timers()}; }
  // Starts the timer at `periodMs`, puts the song at `ms` with a quiet seek and the hand-moved
  // clock with it, and forgets what was sent.
  void PlayFrom(int32_t ms, int periodMs = 10);
};
