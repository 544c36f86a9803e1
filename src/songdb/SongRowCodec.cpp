/*
 * Turns the byte-coded columns of a song into plain values, and the jump marks both ways. Field
 * first brings a stored column to its fixed width, and the decoders then read it by position
 * through Code and IsUnset. An unset byte leaves a default or no value, while other codes are
 * clamped, replaced by a fallback or, for the drum level, taken as they are.
 */
#include "songdb/SongRowCodec.h"

#include <algorithm>

namespace SongRowCodec {
namespace {

// The cast keeps byte 0xFF at 255; as a signed char it would be -1 and never match the unset test.
// Past the end the code is a blank, 32, just as Field pads.
int Code(std::string_view field, size_t index) {
  return index < field.size() ? static_cast<unsigned char>(field[index]) : ' ';
}

bool IsUnset(std::string_view field, size_t index) { return Code(field, index) == 0xFF; }

uint8_t Clamp(int value, int low, int high) { return static_cast<uint8_t>(std::clamp(value, low, high)); }

// A plain code (no offset) that keeps `fallback` when unset or outside [low, high].
uint8_t PlainOr(std::string_view field, size_t index, int low, int high, uint8_t fallback) {
  if (IsUnset(field, index)) return fallback;
  const int code = Code(field, index);
  return code < low || code > high ? fallback : static_cast<uint8_t>(code);
}

char Mark(char c) { return c >= '1' && c <= '9' ? c : 'x'; }

}  // namespace

// Null and empty text differ: null is unset throughout, while empty text becomes blanks, which
// decode as code 32.
std::string Field(const std::optional<std::string>& stored, size_t width) {
  if (!stored) return std::string(width, kUnset);
  std::string field = stored->substr(0, width);
  field.resize(width, ' ');
  return field;
}

// With the key coding, byte 70 gives 70 - 64 = 6 semitones, and byte 200 gives 136, clamped to 63.
ChannelValues DecodeChannels(std::string_view field, ChannelCoding coding) {
  ChannelValues values{};
  for (size_t i = 0; i < kChannelWidth; ++i)
    if (!IsUnset(field, i)) values[i] = std::clamp(Code(field, i) - coding.offset, coding.low, coding.high);
  return values;
}

BankValues DecodeBank(std::string_view field) {
  BankValues bank;
  for (size_t i = 0; i < kChannelWidth; ++i) {
    if (!IsUnset(field, i)) bank.msb[i] = Clamp(Code(field, i) - 1, 0, 127);
    if (!IsUnset(field, kChannelWidth + i)) bank.lsb[i] = Clamp(Code(field, kChannelWidth + i) - 1, 0, 127);
  }
  return bank;
}

DrumParts DecodeDrumEdit(std::string_view field) {
  DrumParts parts{};
  for (size_t k = 1; k <= 8; ++k) {
    // Part 3 starts at byte 8: note at 8, replacement at 9, level at 10.
    const size_t first = 4 * (k - 1);
    if (IsUnset(field, first)) continue;
    // Drum notes index the 128-note map; a level byte is a plain percentage.
    parts[k] = DrumPart{Clamp(Code(field, first), 0, 127), Clamp(Code(field, first + 1), 0, 127),
                        static_cast<uint8_t>(Code(field, first + 2))};
  }
  return parts;
}

// Track and preset codes out of range fall back to a default, so a blank (32) as a track gives 4;
// levels are clamped to 100 instead.
EffectHeader DecodeEffectHeader(std::string_view field) {
  EffectHeader h;
  h.staffTracks[0] = PlainOr(field, 0, 1, 16, 4);
  h.staffTracks[1] = PlainOr(field, 1, 1, 16, 4);
  if (!IsUnset(field, 2)) h.secondTrackVolume = Clamp(Code(field, 2), 0, kEffectLevelMax);
  const auto level = [&](size_t i) { return IsUnset(field, i) ? uint8_t{0} : Clamp(Code(field, i), 0, kEffectLevelMax); };
  h.deckEchoLevel = level(4);
  h.deckEchoPreset = PlainOr(field, 5, 1, kEchoPresets, 1);
  h.deckReverbLevel = level(6);
  h.deckReverbPreset = PlainOr(field, 7, 1, kReverbPresets, 1);
  h.secondEchoLevel = level(8);
  h.secondEchoPreset = PlainOr(field, 9, 1, kEchoPresets, 1);
  h.secondReverbLevel = level(10);
  h.secondReverbPreset = PlainOr(field, 11, 1, kReverbPresets, 1);
  return h;
}

// A stored tempo of 120 with 90 chosen gives a factor of 0.75 and a base tempo of 120. Writing the
// test as not greater than zero also turns away NaN.
TempoValues DecodeTempo(std::optional<int64_t> tempo, std::optional<double> chosen) {
  TempoValues t;
  if (!chosen || !tempo || *tempo <= 0 || !(*chosen > 0)) return t;
  // Held in single precision, as the factor has always been kept.
  t.factor = static_cast<float>(*chosen / static_cast<double>(*tempo));
  t.baseTempo = static_cast<int32_t>(std::min<int64_t>(*tempo, INT32_MAX));
  return t;
}

std::array<JumpMarks, 11> DecodeLocStruct(std::string_view text) {
  std::array<JumpMarks, 11> marks{};
  if (text.size() != kLocStructWidth) return marks;
  // Locator 3 has its marks at characters 4 and 5, jump-once first.
  for (size_t n = 1; n <= 10; ++n) marks[n] = {Mark(text[2 * n - 2]), Mark(text[2 * n - 1])};
  return marks;
}

std::string EncodeLocStruct(const std::array<JumpMarks, 11>& marks) {
  // A '0' is stored as it is, though decoding reads it back as 'x'.
  const auto stored = [](char c) { return c >= '0' && c <= '9' ? c : 'x'; };
  std::string text;
  text.reserve(kLocStructWidth);
  for (size_t n = 1; n <= 10; ++n) {
    text += stored(marks[n].once);
    text += stored(marks[n].always);
  }
  return text;
}

}  // namespace SongRowCodec
