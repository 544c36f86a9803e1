// The drum-note tables: which note plays for a drum note, at which level, under which name,
// and the eight drum parts. Written on the user-interface thread; the sequencer tick reads
// the map and the levels, so those are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

struct DrumPart {
  uint8_t note = 0;
  uint8_t replacement = 0;
  uint8_t level = 100;  // percent
};

struct DrumPartMap {
  static constexpr size_t kNameChars = 24;
  std::array<std::atomic<uint8_t>, 128> map{};    // drum note -> note played
  std::array<std::atomic<uint8_t>, 128> level{};  // percent
  std::array<std::string, 128> name;  // at most kNameChars characters
  std::array<DrumPart, 9> parts{};    // 1..8; element 0 unused
};
