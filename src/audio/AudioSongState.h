// State of the current audio song shared with the loaders. User-interface thread, except the
// second-track flag, which a seek inside the sequencer tick reads.
#pragma once

#include <atomic>
#include <cstdint>

struct AudioSongState {
  // -1 once the booked audio song is open on the other deck, so the loader need not open it.
  int16_t NextAudioPreloaded = 0;
  bool AudioGrooveLoop = false;   // an audio groove plays in a loop
  bool FadeOutRunning = false;
  // The deck (audio player 0 or 1) of the current audio song.
  uint8_t ActiveDeck = 0;
  // -1: the song has a second audio track on player 17.
  std::atomic<int16_t> SecondAudioTrack{0};
  // The position of the current audio song, ms, as the display tick last read it.
  int32_t AudioPosition = 0;
};
