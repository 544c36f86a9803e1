// A loaded song on open recording ports, for the seek, tempo, locator and muting tests: the
// synthesizer off, channel volumes left as the song sets them, every channel without a known
// program (as at start-up), no window, and what the opening of the ports sent forgotten.
#pragma once

#include <string>
#include <vector>

#include "LoadedSong.h"

class PlayingSong : public LoadedSong {
 protected:
  PlayingSong();

  // The sequencer fixture's setup and this rung's own; Fresh() repeats both.
  void SetUpSequencer() override;
  // The messages sent to the synthesizer output since the last ClearSent, as hex.
  std::vector<std::string> Synth();
  // Starts the timer at `periodMs`, puts the song at `ms` with a quiet seek and the hand-moved
  // clock with it, and forgets what was sent.
  void PlayFrom(int32_t ms, int periodMs = 10);

  // 120 BPM at 500 ticks a quarter (a tick per millisecond): notes of 250 ms at 500 and
  // 1,000 ms, the song's last event at 1,250 ms.
  static std::string TwoNotesAt120Bpm();
  // The note messages among `sent`, in order.
  static std::vector<Sent> NotesOf(const std::vector<Sent>& sent);

 private:
  void SetUpPlaying();
};
