// State of the current audio song shared with the loaders. User-interface thread.
#pragma once

#include <cstdint>

struct AudioSongState {
  // -1 once the booked audio song is open on the other deck, so the loader need not open it.
  int16_t NextAudioPreloaded = 0;
  uint8_t ActiveDeck = 0;         // audio player 0 or 1
  bool SecondAudioTrack = false;  // the song has a second track for player 17
  bool AudioGrooveLoop = false;   // an audio groove plays in a loop
  bool FadeOutRunning = false;
};
