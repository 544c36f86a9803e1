// The byte layouts of the user sound files (UserSounds.lpg and the exported .usr), the user
// kit file (UserDrums.lud) and one exported kit (.udk): records at the start of 128-byte slots,
// the rest of each slot zero. No state; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "synth/UserSoundBank.h"

namespace userfiles {

constexpr size_t kSlotBytes = 128;
constexpr size_t kSoundSlots = 96;
constexpr size_t kSoundsFileBytes = kSoundSlots * kSlotBytes;  // 12,288
constexpr size_t kKitSlots = 129;                              // the head, then notes 0..127
constexpr size_t kKitBytes = kKitSlots * kSlotBytes;           // 16,512
constexpr size_t kKitsFileBytes = UserSoundBank::kCount * kKitBytes;  // 1,585,152
// An import takes only a whole file: every slot there, the last one as far as its record.
constexpr size_t kSoundRecordBytes = 43;
constexpr size_t kKitNoteRecordBytes = 7;
constexpr size_t kWholeSoundsBytes = (kSoundSlots - 1) * kSlotBytes + kSoundRecordBytes;  // 12,203
constexpr size_t kWholeKitBytes = (kKitSlots - 1) * kSlotBytes + kKitNoteRecordBytes;     // 16,391

// Sounds 1..96, sound n in slot n - 1.
std::string EncodeSounds(const UserSoundBank& bank);
// Sounds 1..96 from the bytes; what lies past their end reads as zero bytes.
void DecodeSounds(std::string_view bytes, UserSoundBank& bank);

// One kit as its 129 slots.
std::string EncodeKit(const UserKitRecord& head, const UserKitNotes& notes);
// One kit from the 129 slots starting at `offset`; the bytes past the end leave the fields
// they would fill as given.
void DecodeKit(std::string_view bytes, size_t offset, UserKitRecord& head, UserKitNotes& notes);

}  // namespace userfiles
