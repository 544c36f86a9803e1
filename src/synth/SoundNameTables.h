// The names under which the program shows sounds: an instrument and a drum-kit name for every
// program number (0..127 the General MIDI programs, 127 + n user sound or kit n, 256 and 257
// the unknown and the blank name), and the extra voices the sound menu offers beside them: 17
// families (0 the drum kits, 1..16 the General MIDI families in order), each of voice slots
// 1..128, each a bank select and a program. Slot 0 of a family is never used.
// Every name is a fixed field of 24 Windows-1252 characters, as the program's files hold it:
// blanks at the right as stored, a first character NUL for no name. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using SoundName = std::array<char, 24>;

// The text cut after 24 characters or filled with blanks to 24 (UTF-8 in, Windows-1252 held).
SoundName FixedSoundName(std::string_view utf8);
// All 24 characters as stored, as UTF-8 (NUL characters included).
std::string StoredName(const SoundName& name);
// What a label or a menu item shows: nothing for a name that begins with NUL, else the
// characters up to the first NUL.
std::string ShownName(const SoundName& name);

struct ExtraVoiceRecord {
  static constexpr size_t kNameLength = 24;
  SoundName Name{};
  uint8_t Program = 0;
  uint8_t MSB = 0;
  uint8_t LSB = 0;

  bool Empty() const { return Name[0] == '\0'; }
};

struct SoundNameTables {
  static constexpr int kNames = 258;
  static constexpr int kFamilies = 17;
  static constexpr int kSlots = 128;
  std::array<SoundName, kNames> instrumentNames{};
  std::array<SoundName, kNames> kitNames{};
  std::array<std::array<ExtraVoiceRecord, kSlots + 1>, kFamilies> extraVoices{};
};
