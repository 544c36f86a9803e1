// The timing tag blocks of audio songs (<LX5SYNCT>, <LX5CHORD>) on damaged and random files:
// every file ends with a table or a refusal, the tables stay within their slots, and the
// texts are UTF-8, whatever the markers' order, the blocks' lengths and the numbers say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karaoke/AudioLyricSong.h"
#include "karaoke/LyricTags.h"
#include "platform/Cp1252.h"
#include "support/FuzzInputs.h"

namespace {

// An MP3-like song with the blocks in front of its last byte, as the writer puts them.
std::string Song(const std::string& blocks) { return std::string("ID3\x03\0\0\0\0\0\x10", 10) + kMp3Audio + blocks + "Z"; }

FuzzCorpus TagBlockCorpus() {
  FuzzCorpus c;
  c.seeds = {
      Song("<LX5SYNCT>100|abc|250|de|/<LX5SYNCT>"),
      Song("<LX5SYNCT>100|\nabc|1e3|d\xE8|-5|x|99999999999|y|/<LX5SYNCT><LX5CHORD>0||1500|Am|2000.5|%C\n|/<LX5CHORD>"),
      Song("<LX5CHORD>0||1|C|2|G7|/<LX5CHORD><LX5SYNCT>1|a|/<LX5SYNCT>"),
      Song("<LX5SYNCT>" + std::string(600, '|') + "/<LX5SYNCT>"),
  };
  c.tokens = {"<LX5SYNCT>", "/<LX5SYNCT>", "<LX5CHORD>", "/<LX5CHORD>", "|", "||", "\n", "%", "-2147483649|", "1.5.5|"};
  return c;
}

}  // namespace

class LyricTagsFuzz : public AudioLyricSong {};

TEST_F(LyricTagsFuzz, DamagedAndRandomBlocks) {
  const FuzzCorpus corpus = TagBlockCorpus();
  SyncroKaraoke& sync = app().syncro();
  const std::string path = Write("song.mp3", "");
  int syllableBlocks = 0, chordBlocks = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(800), corpus, [&](const std::string& bytes) {
    Write("song.mp3", bytes);
    T().Count = 0;
    if (sync.ReadSyncTag(path)) {
      ++syllableBlocks;
      ASSERT_GE(T().Count, 1);
      ASSERT_LE(T().Count, kMaxAudioSyllables);
      for (int32_t s = 0; s <= T().Count; ++s) ASSERT_TRUE(cp1252::IsUtf8(T().Texts[size_t(s)]));
    }
    ChordTable& chords = app().chordTable();
    chords.Count = 0;
    if (sync.ReadChordTag(path)) {
      ++chordBlocks;
      ASSERT_GE(chords.Count, 2);
      ASSERT_LT(chords.Count, kChordSlots - 1);
      for (int32_t n = 1; n <= chords.Count; ++n) {
        ASSERT_TRUE(cp1252::IsUtf8(chords.Name(n)));
        ASSERT_GE(chords.Lines[size_t(n)], 0);
      }
    }
  });
  EXPECT_GT(syllableBlocks, 40) << "enough syllable blocks stay readable to reach their parser";
  EXPECT_GT(chordBlocks, 40) << "enough chord blocks stay readable to reach their parser";
}
