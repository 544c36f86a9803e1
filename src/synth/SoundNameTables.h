// The extra voices the sound menu offers beside the General MIDI sounds: 17 families (0 the
// drum kits, 1..16 the General MIDI families in order), each of voice slots 1..128, each a bank
// select and a program. Slot 0 of a family is never used. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ExtraVoiceRecord {
  static constexpr size_t kNameLength = 24;
  // Fixed width; a first character NUL marks an empty slot.
  std::array<char, kNameLength> Name{};
  uint8_t Program = 0;
  uint8_t MSB = 0;
  uint8_t LSB = 0;

  bool Empty() const { return Name[0] == '\0'; }
};

struct SoundNameTables {
  static constexpr int kFamilies = 17;
  static constexpr int kSlots = 128;
  std::array<std::array<ExtraVoiceRecord, kSlots + 1>, kFamilies> extraVoices{};
};
