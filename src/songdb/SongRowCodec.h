// The per-song settings as the columns of table Songs and Locatori hold them: byte-coded
// channel strings, the bank, drum-part and effect headers, the tempo pair and the locator
// jump marks. Plain functions with no state; any thread.
//
// In a byte-coded column the byte 0xFF means "not set". A stored value is taken into a field
// of its column's width: a shorter one is filled with blanks, a longer one is cut, and a null
// column is all unset. Every decoder clamps what it finds into the range its reader accepts,
// so a damaged row loads with safe values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "songdb/DrumPartMap.h"

namespace SongRowCodec {

inline constexpr char kUnset = '\xFF';
inline constexpr size_t kChannelWidth = 16;
inline constexpr size_t kBankWidth = 32;
inline constexpr size_t kDrumEditWidth = 32;
inline constexpr size_t kEffectHeaderWidth = 32;
inline constexpr size_t kLocStructWidth = 20;

// The stored bytes taken into a field of `width`; nothing stored (null) gives all unset.
std::string Field(const std::optional<std::string>& stored, size_t width);

// How one channel column codes its values: the value is the byte's code minus `offset`,
// clamped into [low, high].
struct ChannelCoding {
  int offset;
  int low;
  int high;
};
inline constexpr ChannelCoding kLevelCoding{1, 0, 127};    // volume, pan, reverb, chorus, sounds
inline constexpr ChannelCoding kKeyCoding{64, -63, 63};    // key offset in semitones
inline constexpr ChannelCoding kProgramCoding{1, 0, 253};  // 128 and above: a user kit
inline constexpr ChannelCoding kPortCoding{1, 0, 31};      // output port

// Channel i (1..16) at [i - 1]; nothing where the byte is unset.
using ChannelValues = std::array<std::optional<int>, 16>;
ChannelValues DecodeChannels(std::string_view field, ChannelCoding coding);

// Bank MSB and LSB of the 16 channels (byte i and 16 + i, code - 1); unset gives 0.
struct BankValues {
  std::array<uint8_t, 16> msb{};
  std::array<uint8_t, 16> lsb{};
};
BankValues DecodeBank(std::string_view field);

// Drum parts 1..8 (element 0 unused), from groups of four bytes: note, replacement, level,
// and a fourth that is always unset. A group whose first byte is unset keeps the default.
using DrumParts = std::array<std::optional<DrumPart>, 9>;
DrumParts DecodeDrumEdit(std::string_view field);

// The effect header: the staff view's two tracks, the second audio track's volume and the
// echo and reverb of the playing deck and of the second track.
struct EffectHeader {
  std::array<uint8_t, 2> staffTracks{4, 4};    // MIDI channels 1..16
  std::optional<uint8_t> secondTrackVolume;    // nothing: the loader's default stays
  uint8_t deckEchoLevel = 0;
  uint8_t deckEchoPreset = 1;                  // 1..kEchoPresets
  uint8_t deckReverbLevel = 0;
  uint8_t deckReverbPreset = 1;                // 1..kReverbPresets
  uint8_t secondEchoLevel = 0;
  uint8_t secondEchoPreset = 1;
  uint8_t secondReverbLevel = 0;
  uint8_t secondReverbPreset = 1;
};
inline constexpr int kEchoPresets = 12;
inline constexpr int kReverbPresets = 8;
inline constexpr int kEffectLevelMax = 100;
EffectHeader DecodeEffectHeader(std::string_view field);

// The stored tempo (the file's BPM) and the chosen one: the factor the clock runs at and the
// base tempo kept for the song. Without a chosen tempo, or with a stored tempo or chosen
// tempo of 0 or less, the song plays at its own tempo (factor 1.0, base tempo 0).
struct TempoValues {
  double factor = 1.0;
  int32_t baseTempo = 0;
};
TempoValues DecodeTempo(std::optional<int64_t> tempo, std::optional<double> chosen);

// The jump marks of locators 1..10 (element 0 unused): 'x' for none, else '1'..'9'. A text
// that is not exactly 20 characters long makes no jumps; a character that names no locator
// counts as 'x'.
struct JumpMarks {
  char once = 'x';
  char always = 'x';
};
std::array<JumpMarks, 11> DecodeLocStruct(std::string_view text);
// The 20 characters the column holds: per locator its jump-once mark, then its jump-always
// mark. A mark that is no digit is stored as 'x'.
std::string EncodeLocStruct(const std::array<JumpMarks, 11>& marks);

}  // namespace SongRowCodec
