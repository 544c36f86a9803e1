// The stored syllable (.ltl) and chord (.lcl) files on damaged and random bytes: every file
// reads, its records stay within the tables, times of any value meet any karaoke offset
// without overflow (the sanitizers watch), and every text comes out as UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "karaoke/AudioLyrics.h"
#include "karaoke/LyricModel.h"
#include "karaoke/StoreLyrics.h"
#include "platform/Cp1252.h"
#include "support/FuzzInputs.h"
#include "support/TempFolder.h"

namespace {

// Builds well-formed syllable and chord files in memory as seeds, lets the fuzz helper vary them,
// and loads each result through both store loaders. The checks are about limits, not content:
// counts, table sizes and valid UTF-8 must hold whatever the bytes are. A second test uses two
// exact records to pin down what happens to times at the ends of the range.
std::string Record(int32_t time, const std::string& text, size_t size) {
  std::string r;
  // Little-endian, lowest byte first: 450 is stored as C2 01 00 00. The unsigned cast lets
  // negative times be shifted as plain bits.
  for (int i = 0; i < 4; ++i) r += static_cast<char>((static_cast<uint32_t>(time) >> (8 * i)) & 0xFF);
  r += text.substr(0, size - 4);
  // Short texts are padded with zeros; one that fills the field has no zero after it.
  r.resize(size, '\0');
  return r;
}

FuzzCorpus StoreCorpus() {
  FuzzCorpus c;
  std::string syllables;
  int32_t t = 0;
  for (const char* s : {"Ca", "ff\xE8 ", "\r", "la", "la\r", "ending with a full thirty-two by", "x"})
    syllables += Record(t += 450, s, kStoreSyllableRecord);
  c.seeds.push_back(syllables);
  std::string chords;
  // `t` runs on from the syllables, so the first chord is at 7 * 450 + 900 = 4050.
  for (const char* s : {"C", "Am7", "F#m7b5/C#", "G\xB0", "sixteen bytes ok"})
    chords += Record(t += 900, s, kStoreChordRecord);
  c.seeds.push_back(chords);
  c.seeds.push_back(Record(-1, "\r\r\r", kStoreSyllableRecord) + Record(std::numeric_limits<int32_t>::min(), "a", kStoreSyllableRecord));
  // Every record's time field.
  c.lengthFields = [](const std::string& f) {
    std::vector<FuzzLengthField> out;
    // The file kind is told by length alone: a multiple of the chord record size is stepped
    // through as chords, anything else as syllables. The bound keeps a cut-off time field out.
    for (size_t at = 0; at + 4 <= f.size(); at += f.size() % kStoreChordRecord == 0 ? kStoreChordRecord : kStoreSyllableRecord)
      out.push_back({at, 4, FuzzLengthField::Kind::LittleEndian});
    return out;
  };
  // The zero byte needs the counted constructor, because a "\0" literal would convert to an empty
  // string.
  c.tokens = {"\r", std::string(1, '\0'), "\xFF\xFF\xFF\x7F", std::string(36, '\r'), std::string(20, 'x')};
  return c;
}

}  // namespace

TEST(StoreLyricsFuzz, DamagedAndRandomStoreFiles) {
  const FuzzCorpus corpus = StoreCorpus();
  TempFolder folder;
  const std::string ltl = folder.file("song.mp3.ltl");
  const std::string lcl = folder.file("song.mp3.lcl");
  constexpr int16_t kOffsets[] = {0, 150, -150, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
  int i = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(400), corpus, [&](const std::string& bytes) {
    AudioSyllableTable syllables;
    ChordTable chords;
    LyricModel lyrics;
    std::vector<int32_t> marks(kMelodyBarMarks);
    WriteFileBytes(ltl, bytes);
    // Both files get the same bytes, so each loader also meets records laid out for the other.
    WriteFileBytes(lcl, bytes);
    // The 5 must match the number of entries in kOffsets, which successive inputs take in turn.
    ASSERT_TRUE(LoadStoreLyrics(ltl, kOffsets[i++ % 5], syllables, lyrics, marks));
    ASSERT_TRUE(LoadStoreChords(lcl, chords, lyrics));

    // The division drops an incomplete record at the end, and the table size caps the rest.
    ASSERT_EQ(static_cast<size_t>(syllables.Count), std::min<size_t>(bytes.size() / kStoreSyllableRecord, kMaxAudioSyllables));
    ASSERT_EQ(syllables.Texts.size(), static_cast<size_t>(kAudioSyllableSlots));
    for (int32_t s = 0; s < syllables.Count; ++s) ASSERT_TRUE(cp1252::IsUtf8(syllables.Texts[static_cast<size_t>(s)]));
    ASSERT_EQ(lyrics.Lines.size(), static_cast<size_t>(kLyricLineSlots));
    ASSERT_EQ(marks.size(), static_cast<size_t>(kMelodyBarMarks));

    // At least one chord is required even when the file holds no whole record; names are counted
    // from 1.
    ASSERT_GE(chords.Count, 1);
    ASSERT_LT(chords.Count, kChordSlots - 1);
    ASSERT_EQ(chords.Names.size(), static_cast<size_t>(kChordSlots));
    for (int32_t n = 1; n <= chords.Count; ++n) ASSERT_TRUE(cp1252::IsUtf8(chords.Name(n)));
  });
}

// A syllable's time at either end of the 32-bit range, moved by the karaoke offset, gives the
// melody bar the range's end instead of overflowing.
TEST(StoreLyricsFuzz, ExtremeTimesMovedByTheOffsetStayInRange) {
  TempFolder folder;
  const std::string path = folder.file("song.mp3.ltl");
  WriteFileBytes(path, Record(std::numeric_limits<int32_t>::min(), "la", kStoreSyllableRecord) +
                           Record(std::numeric_limits<int32_t>::max(), "do", kStoreSyllableRecord));
  struct Case {
    int16_t offset;
    int32_t first, second;
  };
  // The offset is subtracted: 2147483647 with 150 gives 2147483497, while the lowest time cannot
  // go lower and stays. With -150 the two ends swap roles.
  const Case cases[] = {
      {150, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max() - 150},
      {-150, std::numeric_limits<int32_t>::min() + 150, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    AudioSyllableTable syllables;
    LyricModel lyrics;
    std::vector<int32_t> marks(kMelodyBarMarks);
    ASSERT_TRUE(LoadStoreLyrics(path, c.offset, syllables, lyrics, marks));
    EXPECT_EQ(marks[0], c.first) << c.offset;
    EXPECT_EQ(marks[1], c.second) << c.offset;
  }
}
