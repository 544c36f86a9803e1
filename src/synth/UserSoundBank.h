// The user sounds and user drum kits, and the live drum-note tables the sequencer plays
// channel 10 through. Written on the user-interface thread; the tick reads the live tables,
// so those are atomic. The file layouts of the records are in UserSoundFiles.h.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// A user sound's or kit's name: 32 Windows-1252 characters, blanks at the right as stored.
using UserName = std::array<char, 32>;

// The text cut after 32 characters or filled with blanks to 32 (UTF-8 in, Windows-1252 held).
UserName FixedUserName(std::string_view utf8);
// All 32 characters as stored, as UTF-8.
std::string StoredUserName(const UserName& name);

struct UserSoundRecord {
  UserName Name{};
  uint8_t Program = 0;
  uint8_t MSB = 0;
  uint8_t LSB = 0;
  uint8_t Resonance = 0;     // controller 71
  uint8_t Cutoff = 0;        // 74
  uint8_t Attack = 0;        // 73
  uint8_t Release = 0;       // 72
  uint8_t Decay = 0;         // 75
  uint8_t VibratoDepth = 0;  // 77
  uint8_t VibratoDelay = 0;  // 78
  uint8_t VibratoRate = 0;   // 76
  bool operator==(const UserSoundRecord&) const = default;
};

// The head of a user kit: its base kit and that kit's bank.
struct UserKitRecord {
  UserName Name{};
  uint8_t Program = 0;
  uint8_t MSB = 0;
  uint8_t LSB = 0;
  bool operator==(const UserKitRecord&) const = default;
};

// One drum note of a user kit, its seven bytes in the files' order.
struct UserKitNote {
  uint8_t Sound = 0;        // the note that sounds; 0 also marks a sound another note took
  uint8_t Volume = 100;     // percent of the velocity
  uint8_t Tune = 64;        // 64 = as it is
  uint8_t Cutoff = 64;
  uint8_t Resonance = 64;
  uint8_t Reverb = 0;
  uint8_t Chorus = 0;
  bool operator==(const UserKitNote&) const = default;
};

using UserKitNotes = std::array<UserKitNote, 128>;

struct UserSoundBank {
  static constexpr int kCount = 96;
  static constexpr uint8_t kNeutralTune = 64;
  static constexpr uint8_t kNeutralFilter = 64;

  // Every kit at its default, the live tables neutral; the user sounds empty.
  UserSoundBank();
  // Kit k's default head, "User Kit k", and its default notes, each note sounding itself.
  static UserKitRecord DefaultKit(int k);
  static UserKitNotes DefaultKitNotes();

  std::array<UserSoundRecord, kCount + 1> userSounds{};  // 1..96; 0 never stored nor selected
  std::array<UserKitRecord, kCount + 1> userKits{};      // 1..96; 0 never stored
  std::array<UserKitNotes, kCount + 1> kitNotes{};       // by kit, then drum note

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
