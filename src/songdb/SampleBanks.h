// The sample pads' banks as table SAMPLES holds them: one row per bank and pad, the pad's
// file in Perc and its volume in Vol, a looping pad's volume raised above 100.
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "songdb/SongDatabase.h"

namespace platform {
class SqlDatabase;
}

struct SamplePad {
  uint8_t Vol = SongDatabase::kSampleDefaultVolume;  // percent, 0 to 100
  std::string Path;                                   // shorter than 4 characters: no file
  bool Loop = false;
};

// Pads 1 to 10 of one bank; entry 0 stays empty.
using SampleBank = std::array<SamplePad, SongDatabase::kSamplePads + 1>;

enum class PadKind { Audio, Text, Picture };

namespace SampleBanks {

bool IsEmpty(const SamplePad& pad);
// By the last three letters of the path: TXT and RTF a document, BMP, GIF and JPG a picture,
// anything else (MP3, WAV, no file) sound.
PadKind KindOf(const std::string& path);
// An MP3 or a WAV: a file its player can open ahead of its first start.
bool IsSoundFile(const std::string& path);

// The Vol column's value for a pad, and the pad's volume and loop read back from it.
int64_t StoredVolume(const SamplePad& pad);
void ReadVolume(int64_t stored, SamplePad& pad);

// The bank's rows placed by their pad number; a pad without a row is empty at full volume.
// False when the table cannot be read (the bank is then all empty).
bool Load(platform::SqlDatabase& db, int bank, SampleBank& pads);
// Writes the pad's file and volume into its row, both or neither; a missing row is added.
bool Save(platform::SqlDatabase& db, int bank, int pad, const SamplePad& value);

}  // namespace SampleBanks
