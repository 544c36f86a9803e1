// What a seek has met of the chased controllers and pitch bends while it scanned the skipped
// stretch of a song, so that each is sent once at the end. Kept for the whole run; written and
// read only by the seek, on the thread that runs it, under the busy flag.
#pragma once

#include <array>
#include <cstdint>

struct ChaseTable {
  // Channels 0..16 and controllers 0..128; channel 0 and controller 128 are never used.
  static constexpr int kChannels = 17;
  static constexpr int kControllers = 129;

  // -1: met during the scan. Only the flags are emptied; a value counts while its flag is set.
  std::array<std::array<int16_t, kControllers>, kChannels> ControllerSeen{};
  std::array<std::array<uint8_t, kControllers>, kChannels> ControllerValue{};
  std::array<int16_t, kChannels> PitchBendSeen{};
  std::array<uint8_t, kChannels> PitchBendLsb{};
  std::array<uint8_t, kChannels> PitchBendMsb{};

  void ClearSeen() {
    for (auto& row : ControllerSeen) row.fill(0);
    PitchBendSeen.fill(0);
  }
};
