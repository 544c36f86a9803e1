// Which of the eight drum groups sound: written by the drum-group buttons and shortcut keys on
// the user-interface thread, read by the sequencer tick, so each switch is atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct DrumGroupEnable {
  // group 0..7; 1 the group sounds, 0 it is muted
  std::array<std::atomic<uint8_t>, 8> Group{};
};
