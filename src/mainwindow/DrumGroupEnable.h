// Which of the eight drum groups sound: 1 sounds, 0 muted. Written by the drum-group buttons
// on the user-interface thread, read by the sequencer tick, so each entry is atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct DrumGroupEnable {
  DrumGroupEnable() {
    for (auto& g : groups) g.store(1);
  }
  std::array<std::atomic<uint8_t>, 8> groups;
};
