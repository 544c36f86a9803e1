// The Lyrics3 reader of MP3 songs on damaged and random files: every file ends with lines or
// none, within the syllable table, their texts UTF-8, whatever the block's size fields and
// stamps say and whatever the karaoke offset (the sanitizers watch the reads).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "karaoke/AudioLyricSong.h"
#include "karaoke/AudioLyricsFiles.h"
#include "platform/Cp1252.h"
#include "support/FuzzInputs.h"
#include "support/Id3Builder.h"

namespace {

FuzzCorpus Lyrics3Corpus() {
  FuzzCorpus c;
  c.seeds = {
      kMp3Audio + id3::Lyrics3Block("[00:05]Hello world\r\n[00:05]Second line\r\n\r\n[0:1]\r\n00:04]Third one"),
      kMp3Audio + id3::Lyrics3Block("[01:02]One l\xE8ne\r\n[0x:10]Broken\r\n[99:99]Late\r\n[00:00]"),
      id3::Tag(id3::Frame("TIT2", id3::EncodeText("Title", id3::Latin1))) + kMp3Audio +
          id3::Lyrics3Block("[00:01]caf\xC3\xA9\r\n[00:02](scrambled?)\r\n[00:03]" + std::string(300, 'x')),
  };
  for (const char* real : {"tags/taglib/taglib_lyrics3v2.mp3", "tags/taglib/taglib_apetag-replaygain-lyrics3v2.mp3"})
    if (std::string bytes = SharedTestFile(real); !bytes.empty()) c.seeds.push_back(bytes);
  // The decimal sizes: of each field after its three-letter name, and of the block before
  // its end marker.
  c.lengthFields = [](const std::string& f) {
    std::vector<FuzzLengthField> out;
    for (const char* field : {"IND", "LYR", "INF", "AUT", "EAL", "EAR", "ETT"})
      for (size_t at : FuzzOffsetsAfter(f, field, 0)) out.push_back({at, 5, FuzzLengthField::Kind::Decimal});
    for (size_t at : FuzzOffsetsAfter(f, "LYRICS200", 0))
      if (at >= 15) out.push_back({at - 15, 6, FuzzLengthField::Kind::Decimal});
    return out;
  };
  c.tokens = {"LYRICSBEGIN", "LYRICS200", "LYR00010", "\r\n", "[00:0", "[", "]", "(", "\r\n[59:59]x"};
  return c;
}

}  // namespace

class Lyrics3Fuzz : public AudioLyricSong {};

TEST_F(Lyrics3Fuzz, DamagedAndRandomFiles) {
  const FuzzCorpus corpus = Lyrics3Corpus();
  M_liveTESTOMp3& files = app().liveMp3();
  const std::string path = Write("song.mp3", "");
  constexpr int16_t kOffsets[] = {0, 250, -250, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
  int read = 0, i = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(1000), corpus, [&](const std::string& bytes) {
    S().OFFSETKAR = kOffsets[i++ % 5];
    M().AudioLyricsPresent = false;
    T().Count = 0;
    Write("song.mp3", bytes);
    files.LoadLyrics3Lyrics(path);
    ASSERT_GE(T().Count, 0);
    ASSERT_LE(T().Count, kMaxAudioSyllables);
    if (!M().AudioLyricsPresent) return;
    ++read;
    for (int32_t s = 0; s <= T().Count; ++s) ASSERT_TRUE(cp1252::IsUtf8(T().Texts[size_t(s)]));
    for (int32_t l = 0; l <= T().Count; ++l) ASSERT_TRUE(cp1252::IsUtf8(M().Line(l)));
    ASSERT_LE(static_cast<size_t>(T().Count), bytes.size() / 6) << "every line takes at least its stamp";
  });
  EXPECT_GT(read, 60) << "enough blocks stay readable to reach the line parser";
}
