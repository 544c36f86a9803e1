// The time of every beat of the loaded MIDI song, for the melody bar and the staff view.
// Rebuilt whole on the user-interface thread before a song plays.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int32_t kBeatSlots = 100000;  // beats 0 to 99,999

struct BeatGrid {
  // Entry k: the time of beat k in ms from the song start plus 1; 0 = no beat.
  std::vector<int32_t> Beat = std::vector<int32_t>(kBeatSlots);
};
