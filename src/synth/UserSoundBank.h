// The user sounds and user drum kits, and the live drum-note tables the sequencer plays
// channel 10 through. Written on the user-interface thread; the tick reads the live tables,
// so those are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct UserSoundRecord {
  uint8_t MSB = 0;
  uint8_t LSB = 0;
  uint8_t Program = 0;
  uint8_t Resonance = 64;
  uint8_t Cutoff = 64;
  uint8_t Attack = 64;
  uint8_t Release = 64;
  uint8_t Decay = 64;
  uint8_t VibratoDepth = 64;
  uint8_t VibratoDelay = 64;
  uint8_t VibratoRate = 64;
};

struct UserKitNote {
  uint8_t Sound = 0;     // the note that sounds
  uint8_t Volume = 100;  // percent
};

struct UserKitRecord {
  uint8_t MSB = 0;
  uint8_t LSB = 0;
  uint8_t Program = 0;
  std::array<UserKitNote, 128> Notes = [] {
    std::array<UserKitNote, 128> notes{};
    for (int n = 0; n < 128; ++n) notes[n].Sound = static_cast<uint8_t>(n);
    return notes;
  }();
};

struct UserSoundBank {
  static constexpr int kCount = 96;
  UserSoundBank() {
    for (int n = 0; n < 128; ++n) {
      liveSoundMap[n].store(static_cast<uint8_t>(n));
      liveVolume[n].store(100);
      liveTune[n].store(kNeutralTune);
      liveCutoff[n].store(kNeutralFilter);
      liveResonance[n].store(kNeutralFilter);
    }
  }
  static constexpr uint8_t kNeutralTune = 64;
  static constexpr uint8_t kNeutralFilter = 64;

  std::array<UserSoundRecord, kCount + 1> userSounds{};  // 1..96; 0 unused
  std::array<UserKitRecord, kCount + 1> userKits{};      // 1..96; 0 unused

  // The live drum-note tables, indexed by the drum-part-mapped note: each note itself at
  // 100 % until a user kit is made live.
  std::array<std::atomic<uint8_t>, 128> liveSoundMap;
  std::array<std::atomic<uint8_t>, 128> liveVolume;
  // The drum-note parameters the synthesizer gets for each note: pitch, reverb and chorus
  // send, filter cutoff and resonance (64 leaves the sound as it is, 0 sends no effect).
  std::array<std::atomic<uint8_t>, 128> liveTune;
  std::array<std::atomic<uint8_t>, 128> liveReverb{};
  std::array<std::atomic<uint8_t>, 128> liveChorus{};
  std::array<std::atomic<uint8_t>, 128> liveCutoff;
  std::array<std::atomic<uint8_t>, 128> liveResonance;
  // -1 while a user kit's notes are the live tables and have been sent.
  std::atomic<int16_t> userKitActive{0};
};
