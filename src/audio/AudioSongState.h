// State of the current audio song shared with the loaders. User-interface thread.
#pragma once

#include <cstdint>

struct AudioSongState {
  // -1 once the booked audio song is open on the other deck, so the loader need not open it.
  int16_t NextAudioPreloaded = 0;
};
