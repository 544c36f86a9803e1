#include "karaoke/StoreLyrics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "karaoke/AudioLyrics.h"
#include "karaoke/LyricModel.h"
#include "platform/Cp1252.h"

namespace {

constexpr int32_t kMaxStoredChords = 4095;

// The whole records of the file; false when it cannot be read.
bool ReadRecords(const std::string& path, size_t recordSize, size_t maxRecords, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  bytes.resize(std::min(bytes.size() / recordSize, maxRecords) * recordSize);
  return true;
}

int32_t TimeAt(const std::string& bytes, size_t at) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
  return static_cast<int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}

// The text field up to its first zero byte, the whole field when it has none.
std::string TextAt(const std::string& bytes, size_t at, size_t size) {
  const std::string_view field(bytes.data() + at, size);
  return cp1252::ToUtf8(field.substr(0, field.find('\0')));
}

}  // namespace

std::string StoredLyricPath(const std::string& storeFolder, const std::string& songPath, const char* extension) {
  const std::string name = std::filesystem::path(songPath).filename().string();
  return (std::filesystem::path(storeFolder) / (name + "." + extension)).string();
}

bool LoadStoreLyrics(const std::string& path, int16_t offsetKar, AudioSyllableTable& syllables, LyricModel& lyrics,
                     std::vector<int32_t>& melodyBarMarks) {
  std::string bytes;
  if (!ReadRecords(path, kStoreSyllableRecord, kMaxAudioSyllables, bytes)) return false;
  syllables.Erase();
  const auto n = static_cast<int32_t>(bytes.size() / kStoreSyllableRecord);
  int32_t line = 0;
  for (int32_t r = 0; r < n; ++r) {
    const size_t at = static_cast<size_t>(r) * kStoreSyllableRecord;
    const int32_t time = TimeAt(bytes, at);
    std::string text = TextAt(bytes, at + 4, kStoreSyllableRecord - 4);
    syllables.Times[static_cast<size_t>(r)] = time;
    if (text.find('\r') == std::string::npos) {
      if (line < kLyricLineSlots) lyrics.Lines[static_cast<size_t>(line)] += text;
    } else {
      std::replace(text.begin(), text.end(), '\r', '\n');
      ++line;
    }
    // A bare line break is no sung syllable: the melody bar leaves it out.
    if (r < kMelodyBarMarks && text != "\n" && static_cast<size_t>(r) < melodyBarMarks.size()) {
      // Any 32-bit time may stand in the file: moved by the offset it stays within the range.
      melodyBarMarks[static_cast<size_t>(r)] = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{time} - offsetKar, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()));
    }
    syllables.Texts[static_cast<size_t>(r)] = std::move(text);
  }
  syllables.Count = n;
  lyrics.AudioLyricsPresent = true;
  return true;
}

bool LoadStoreChords(const std::string& path, ChordTable& chords, LyricModel& lyrics) {
  std::string bytes;
  if (!ReadRecords(path, kStoreChordRecord, kMaxStoredChords, bytes)) return false;
  chords.Erase();
  const auto n = static_cast<int32_t>(bytes.size() / kStoreChordRecord);
  // Chord 1 is the empty chord at 0: the chord row shows nothing before the first stored one.
  for (int32_t r = 1; r <= n; ++r) {
    const size_t at = static_cast<size_t>(r - 1) * kStoreChordRecord;
    chords.Times[static_cast<size_t>(r + 1)] = TimeAt(bytes, at);
    chords.Names[static_cast<size_t>(r + 2)] = TextAt(bytes, at + 4, kStoreChordRecord - 4);
  }
  chords.Count = n + 1;
  lyrics.HasChords = true;
  return true;
}
