// Channel defaults: the live drum-note tables, the drum parts, the booked song's locators and
// the channel masks of the song rows. User-interface thread; the tick reads the live tables,
// whose entries are atomic, and may see some notes reset and others not yet.
#include <cmath>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongSettings.h"
#include "synth/UserSoundBank.h"

namespace {
// Drum parts 1..8 start on these notes, each mapped to itself.
constexpr uint8_t kDrumPartNotes[] = {35, 36, 37, 38, 39, 40, 42, 46};
}  // namespace

void ParametriOpzioni::InitNoteTables() {
  UserSoundBank& bank = app_.userSounds();
  for (int n = 0; n < 128; ++n) {
    bank.liveSoundMap[size_t(n)].store(static_cast<uint8_t>(n));
    bank.liveVolume[size_t(n)].store(100);
    bank.liveTune[size_t(n)].store(UserSoundBank::kNeutralTune);
    bank.liveReverb[size_t(n)].store(0);
    bank.liveChorus[size_t(n)].store(0);
    bank.liveCutoff[size_t(n)].store(UserSoundBank::kNeutralFilter);
    bank.liveResonance[size_t(n)].store(UserSoundBank::kNeutralFilter);
  }
}

void ParametriOpzioni::InitDrumPads() {
  DrumPartMap& drums = app_.drumParts();
  for (size_t k = 1; k <= 8; ++k) drums.parts[k] = {kDrumPartNotes[k - 1], kDrumPartNotes[k - 1], 100};
}

// The booked slots' jump marks stay: only the positions, labels and picked slots go.
void ParametriOpzioni::ClearBookedLocators() {
  SongLocators& locators = app_.songLocators();
  for (LocatorSlot& slot : locators.NextSlots) {
    slot.Position = 0;
    slot.Label.clear();
  }
  locators.NextStartSlot = 0;
  locators.NextEndSlot = 0;
}

// Bits are taken from the top, as the stored masks were made: a mask above 16 bits keeps its
// excess, and a negative one sets nothing.
void ParametriOpzioni::MaskToFlags(int32_t& mask, std::array<int16_t, 17>& flags) {
  double left = mask;
  for (int n = 15; n >= 0; --n) {
    const double bit = std::ldexp(1.0, n);
    if (left / bit >= 1) {
      flags[size_t(n + 1)] = -1;
      left = std::nearbyint(left - bit);
    } else {
      flags[size_t(n + 1)] = 0;
    }
  }
  mask = static_cast<int32_t>(left);
}

int32_t ParametriOpzioni::FlagsToMask(const std::array<int16_t, 17>& flags) {
  int32_t mask = 0;
  for (int n = 1; n <= 16; ++n)
    if (flags[size_t(n)] == -1) mask += int32_t(1) << (n - 1);
  return mask;
}
