// Which notes the sequencer has switched on and not yet off: 16 channels x 128 notes, each a
// 16-bit flag (-1 on, 0 off). Written by the tick and by the notes-off routines, read by the
// keyboard view, so every entry is atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct NoteOnTable {
  // channel 1..16, note 0..127
  std::atomic<int16_t>& At(int channel, int note) { return flags[channel - 1][note]; }
  bool IsOn(int channel, int note) const { return flags[channel - 1][note].load() != 0; }

  std::array<std::array<std::atomic<int16_t>, 128>, 16> flags{};
};
