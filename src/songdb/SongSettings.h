// The current song's stored settings and locators, as the loaders leave them.
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct SongSettings {
  // Wanted BPM / song BPM; 1.0 plays the song as written.
  double TempoFactor = 1.0;
  uint8_t SongVolume = 100;  // percent, 0..100
};

struct LocatorSlot {
  int32_t Position = 0;  // ms from the song start; 0 = empty slot
  std::string Label;     // UTF-8
};

struct SongLocators {
  std::array<LocatorSlot, 12> Slots{};  // 0 to 11; 1 to 10 are on the buttons
  // The locators came from the database; the song's markers then make none.
  bool StoredLocators = false;
};
