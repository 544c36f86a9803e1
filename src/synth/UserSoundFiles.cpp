// The byte layouts of the user sound and user kit files. No state; any thread.
#include "synth/UserSoundFiles.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace userfiles {
namespace {

// Turns user sounds and kits into slotted byte images and back. Each record passes through a plain
// byte array: encoding builds the array and drops it into a zero-filled string, while decoding
// lays the file's bytes over an array prepared beforehand and then unpacks it. What that array
// starts with decides the fate of missing bytes: zeros for a sound, the current values for a kit.
constexpr size_t kNameBytes = std::tuple_size_v<UserName>;
static_assert(kSoundRecordBytes == kNameBytes + 11);
constexpr size_t kHeadRecordBytes = kNameBytes + 3;
constexpr size_t kNoteRecordBytes = kKitNoteRecordBytes;

// The record's bytes that the file holds from `at` on replace those given.
template <size_t N>
void Overlay(std::string_view bytes, size_t at, std::array<uint8_t, N>& record) {
  // Bytes the file lacks keep what the record already held. With a kit at offset 0 and only 130
  // bytes, note 0, which starts at 128, gets its first two bytes and keeps the other five.
  if (at >= bytes.size()) return;
  std::memcpy(record.data(), bytes.data() + at, std::min(N, bytes.size() - at));
}

template <size_t N>
void Put(std::string& out, size_t at, const std::array<uint8_t, N>& record) {
  // There is no bounds check here: the callers first size the string for whole slots.
  std::memcpy(out.data() + at, record.data(), N);
}

std::array<uint8_t, kSoundRecordBytes> SoundBytes(const UserSoundRecord& r) {
  std::array<uint8_t, kSoundRecordBytes> b{};
  std::memcpy(b.data(), r.Name.data(), kNameBytes);
  // This order is the file's order and must match the pointer list in SoundFrom; the static_assert
  // checks only the record's size.
  const uint8_t fields[] = {r.Program, r.MSB,   r.LSB,          r.Resonance,    r.Cutoff,     r.Attack,
                            r.Release, r.Decay, r.VibratoDepth, r.VibratoDelay, r.VibratoRate};
  std::copy(std::begin(fields), std::end(fields), b.begin() + kNameBytes);
  return b;
}

UserSoundRecord SoundFrom(const std::array<uint8_t, kSoundRecordBytes>& b) {
  UserSoundRecord r;
  std::memcpy(r.Name.data(), b.data(), kNameBytes);
  uint8_t* const fields[] = {&r.Program, &r.MSB,   &r.LSB,          &r.Resonance,    &r.Cutoff,     &r.Attack,
                             &r.Release, &r.Decay, &r.VibratoDepth, &r.VibratoDelay, &r.VibratoRate};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = b[kNameBytes + i];
  return r;
}

std::array<uint8_t, kHeadRecordBytes> HeadBytes(const UserKitRecord& k) {
  std::array<uint8_t, kHeadRecordBytes> b{};
  std::memcpy(b.data(), k.Name.data(), kNameBytes);
  b[kNameBytes] = k.Program;
  b[kNameBytes + 1] = k.MSB;
  b[kNameBytes + 2] = k.LSB;
  return b;
}

std::array<uint8_t, kNoteRecordBytes> NoteBytes(const UserKitNote& u) {
  return {u.Sound, u.Volume, u.Tune, u.Cutoff, u.Resonance, u.Reverb, u.Chorus};
}

}  // namespace

std::string EncodeSounds(const UserSoundBank& bank) {
  std::string out(kSoundsFileBytes, '\0');
  // The bank's entry 0 is not written; sound 96 starts at 95 * 128 = 12,160.
  for (size_t n = 1; n <= kSoundSlots; ++n) Put(out, (n - 1) * kSlotBytes, SoundBytes(bank.userSounds[n]));
  return out;
}

void DecodeSounds(std::string_view bytes, UserSoundBank& bank) {
  for (size_t n = 1; n <= kSoundSlots; ++n) {
    // Made anew for each sound, so that a short file gives zeros and not the previous sound's
    // bytes.
    std::array<uint8_t, kSoundRecordBytes> record{};
    Overlay(bytes, (n - 1) * kSlotBytes, record);
    bank.userSounds[n] = SoundFrom(record);
  }
}

std::string EncodeKit(const UserKitRecord& head, const UserKitNotes& notes) {
  std::string out(kKitBytes, '\0');
  Put(out, 0, HeadBytes(head));
  for (size_t n = 0; n < notes.size(); ++n) Put(out, (n + 1) * kSlotBytes, NoteBytes(notes[n]));
  return out;
}

void DecodeKit(std::string_view bytes, size_t offset, UserKitRecord& head, UserKitNotes& notes) {
  auto h = HeadBytes(head);
  Overlay(bytes, offset, h);
  std::memcpy(head.Name.data(), h.data(), kNameBytes);
  head.Program = h[kNameBytes];
  head.MSB = h[kNameBytes + 1];
  head.LSB = h[kNameBytes + 2];
  for (size_t n = 0; n < notes.size(); ++n) {
    auto b = NoteBytes(notes[n]);
    Overlay(bytes, offset + (n + 1) * kSlotBytes, b);
    // The members must take these bytes in the order NoteBytes lists them, or a kit would change
    // on being loaded.
    notes[n] = {b[0], b[1], b[2], b[3], b[4], b[5], b[6]};
  }
}

}  // namespace userfiles
