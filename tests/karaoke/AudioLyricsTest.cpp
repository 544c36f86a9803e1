// The timed lyrics of audio songs: synchronised lyrics from the ID3v2 tag, the line building
// of both kinds of source, the colouring as the position moves on or jumps, and the start of
// a real MP3 through the audio engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "karaoke/AudioLyricSong.h"
#include "support/AudioFiles.h"
#include "support/Id3Builder.h"
#include "support/TestPaths.h"

namespace {

using Entries = std::vector<std::pair<uint32_t, std::string>>;
class AudioLyrics : public AudioLyricSong {
 protected:
  // An MP3-like file whose tag holds these synchronised lyrics and then a picture.
  std::string SyltSong(const Entries& entries, const std::string& name = "song.mp3") {
    const std::string frames = id3::Frame("SYLT", id3::SyltBody(id3::Latin1, entries)) +
                               id3::Frame("APIC", id3::ApicBody(std::string(40, '\0') + "zz"));
    return Write(name, id3::Tag(frames, 3, 64) + kMp3Audio);
  }
  // A file with a timing tag block of these entries.
  std::string BlockSong(const Entries& entries, const std::string& name = "block.mp3") {
    std::string block = "<LX5SYNCT>";
    for (const auto& [time, text] : entries) block += std::to_string(time) + "|" + text + "|";
    return Write(name, kMp3Audio + block + "/<LX5SYNCT>" + "E");
  }
  // Fresh lyrics, then the song's.
  void Load(const std::string& path) {
    Kar().ResetLyrics();
    M().AudioLyricsPresent = false;
    Kar().LoadAudioLyrics(path);
  }
  std::vector<std::string> Lines(int count) {
    return {M().Lines.begin(), M().Lines.begin() + count};
  }
  const std::string& Whole(int row) { return M().RowText[size_t(row)][kRowWhole]; }
  const std::string& Sung(int row) { return M().RowText[size_t(row)][kRowSung]; }
};

// Exactly the frame's syllables: the picture frame and the padding after it add none.
TEST_F(AudioLyrics, SyncedLyricsGiveExactlyTheFrameSyllables) {
  Load(SyltSong({{100, "\nHel"}, {400, "lo "}, {900, "world"}, {1500, "\nBye"}}));
  EXPECT_TRUE(M().AudioLyricsPresent);
  EXPECT_EQ(T().Count, 4);
  EXPECT_EQ(Syllables(0, 4), (Syls{
                                 {100, "\nHel"}, {400, "lo "}, {900, "world"}, {1500, "\nBye"}, {0, ""}}));
  EXPECT_EQ(Lines(3), (std::vector<std::string>{"", "Hello world", "Bye"}));
  EXPECT_EQ(M().CurrentLine, 2);
  EXPECT_EQ(Kar().MelodyBarMarks[2], 900);
}

TEST_F(AudioLyrics, KaraokeOffsetMovesSyncedTimesButNotTheMelodyMarks) {
  struct Case {
    int16_t offset;
    uint32_t stored;
    int32_t time;
  };
  for (const Case c : {Case{-500, 300, 300}, Case{-500, 800, 300}, Case{-500, 500, 500}, Case{200, 300, 500},
                       Case{0, 1234, 1234}}) {
    S().OFFSETKAR = c.offset;
    Load(SyltSong({{c.stored, "la"}}));
    EXPECT_EQ(T().Times[0], c.time) << c.offset << " " << c.stored;
    EXPECT_EQ(Kar().MelodyBarMarks[0], c.time - c.offset) << c.offset << " " << c.stored;
  }
}

TEST_F(AudioLyrics, ATimePastTheSongsLengthEndsTheReading) {
  app().audioState().PlayLengthMs = 2000;
  Load(SyltSong({{100, "one"}, {1900, "two"}, {2001, "late"}, {300, "never"}}));
  EXPECT_EQ(T().Count, 2);
  // The entry that ended the reading stays in its slot, uncounted.
  EXPECT_EQ(Syllables(2, 3), (Syls{{2001, "late"}, {0, ""}}));
}

TEST_F(AudioLyrics, NoTagLeavesNoLyrics) {
  Load(Write("plain.mp3", kMp3Audio));
  EXPECT_FALSE(M().AudioLyricsPresent);
  EXPECT_EQ(T().Count, 0);
  EXPECT_EQ(Lines(2), (std::vector<std::string>{"", ""}));
}

// The line rule, for the tag's syllables (a line feed late in a text moves to its front) and
// for the timing block's (taken as it stands).
TEST_F(AudioLyrics, LineFeedsStartLinesByTheirPlace) {
  struct Case {
    const char* name;
    bool block;
    std::string text;
    int32_t line;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"leading feed", false, "\nworld", 1, {"a", "world"}},
      {"trailing feed moved in front", false, "world\n", 1, {"a", "world"}},
      {"trailing feed in a block", true, "world\n", 6, {"a", "", "", "", "", "", "world"}},
      {"feed second of three", false, "x\ny", 2, {"a", "", "xy"}},
      {"carriage return as feed", true, "\rworld", 1, {"a", "world"}},
  };
  for (const Case& c : cases) {
    const Entries entries = {{100, "a"}, {200, c.text}};
    Load(c.block ? BlockSong(entries) : SyltSong(entries));
    EXPECT_EQ(M().CurrentLine, c.line) << c.name;
    EXPECT_EQ(Lines(int(c.lines.size())), c.lines) << c.name;
  }
}

TEST_F(AudioLyrics, TimingBlockWinsOverTheTag) {
  const std::string frames = id3::Frame("SYLT", id3::SyltBody(id3::Latin1, {{5, "tag"}}));
  Load(Write("both.mp3", id3::Tag(frames) + kMp3Audio + "<LX5SYNCT>10|\nblock|/<LX5SYNCT>E"));
  EXPECT_EQ(T().Count, 1);
  EXPECT_EQ(Syllables(0, 1), (Syls{{0, ""}, {10, "\nblock"}}));
  EXPECT_EQ(M().Line(1), "block");
}

TEST_F(AudioLyrics, RealTaggedFileReadsItsSyllables) {
  const std::string path = std::string(SharedTestDataDir()) + "/tags/rust-id3/rustid3_SYLT.mp3";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared test data at " << path;
  Load(path);
  EXPECT_EQ(T().Count, 2);
  EXPECT_EQ(Lines(3), (std::vector<std::string>{"", "Sample line", "Another line"}));
}

class AudioLyricsTiming : public AudioLyrics {
 protected:
  void SetUp() override {
    Load(SyltSong({{1000, "\nTwin"}, {1500, "kle "}, {2000, "star"}, {3000, "\nHow "}, {3500, "I"}}));
    Kar().RewindAudioLyrics(0);
  }
};

TEST_F(AudioLyricsTiming, ASyllableIsSungOnlyOnceThePositionIsPastItsStart) {
  struct Step {
    double position;
    int32_t line;
    std::string sung;
  };
  for (const Step& s : {Step{999.0, 0, ""}, Step{1000.0, 0, ""}, Step{1000.5, 1, "Twin"}, Step{1500.0, 1, "Twin"},
                        Step{1501.0, 1, "Twinkle "}, Step{2400.0, 1, "Twinkle star"}, Step{3001.0, 2, "How "}}) {
    Kar().AdvanceAudioLyrics(s.position);
    EXPECT_EQ(M().AudioLyricPosition, s.line) << s.position;
    EXPECT_EQ(Sung(s.line % 4), s.sung) << s.position;
    EXPECT_EQ(Whole(s.line % 4), M().Line(s.line)) << s.position;
  }
  // The line before keeps its row; the one after the current is shown ahead.
  EXPECT_EQ(Whole(1), "Twinkle star");
  EXPECT_EQ(Whole(3), "");
  EXPECT_EQ(M().RowRedraw[2], -1);
}

// After a jump back into the first line it shows exactly the syllables before the new
// position as sung, at once, and the later line is no longer coloured.
TEST_F(AudioLyricsTiming, SeekBackShowsExactlyTheEarlierSyllablesAsSung) {
  Kar().AdvanceAudioLyrics(3600);
  ASSERT_EQ(Sung(2), "How I");
  Kar().RewindAudioLyrics(1600);
  EXPECT_EQ(M().AudioLyricPosition, 1);
  EXPECT_EQ(Sung(1), "Twinkle ");
  EXPECT_EQ(Whole(1), "Twinkle star");
  EXPECT_EQ(Sung(2), "");
  EXPECT_EQ(M().CurrentLine, 0);
  EXPECT_EQ(M().RowRedraw, (std::array<int16_t, kRedrawRows>{-1, -1, -1, -1}));
  // Forward again from there.
  Kar().AdvanceAudioLyrics(2001);
  EXPECT_EQ(Sung(1), "Twinkle star");
}

TEST_F(AudioLyricsTiming, NoLyricsLeaveTheRowsEmptyAfterARewind) {
  M().AudioLyricsPresent = false;
  Kar().RewindAudioLyrics(5000);
  Kar().AdvanceAudioLyrics(6000);
  EXPECT_EQ(M().AudioLyricPosition, 0);
  EXPECT_EQ(Whole(1), "");
  EXPECT_EQ(T().CurrentSyllable, 0);
}

TEST_F(AudioLyricsTiming, ChordsFollowThePosition) {
  ChordTable& c = app().chordTable();
  c.Count = 3;
  c.Times[1] = 0;
  c.Times[2] = 1200;
  c.Times[3] = 3000;
  Kar().AdvanceAudioLyrics(2000);
  EXPECT_EQ(M().ChordPosition, 2);
  Kar().RewindAudioLyrics(100);
  EXPECT_EQ(M().ChordPosition, 1);
}

// A real MP3 with synchronised lyrics started by the audio engine shows them in time.
TEST_F(AudioLyrics, AudioSongStartLoadsAndPositionsItsLyrics) {
  if (!LameAvailable()) GTEST_SKIP() << "lame is not installed";
  const std::string wav = home() + "/tone.wav";
  WriteConstantWav(wav, 44100 * 3, 0.1f);
  const std::string plain = home() + "/plain.mp3";
  ASSERT_TRUE(EncodeMp3(wav, plain, "-b 64"));
  std::ifstream in(plain, std::ios::binary);
  const std::string audio((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string frames = id3::Frame("SYLT", id3::SyltBody(id3::Utf16Bom, {{500, "\nSì "}, {1500, "no"}}));
  const std::string path = Write("sung.mp3", id3::Tag(frames) + audio);
  S().Autostart = 0;
  S().DelayMS = 0;
  app().audioEngine().LoadAudioSong(path);
  app().audioEngine().PlayAudioSong();
  EXPECT_TRUE(M().AudioLyricsPresent);
  EXPECT_EQ(M().Line(1), "Sì no");
  Kar().AdvanceAudioLyrics(1000);
  EXPECT_EQ(M().RowText[1][kRowSung], "Sì ");
  app().audioEngine().SeekAudio(2000, false);
  EXPECT_EQ(M().RowText[1][kRowSung], "Sì no");
}

}  // namespace
